/*
 * Passes runner reports from worker threads to the progress interface by posting queued calls with
 * the window as their context. Task starts, task ends, notices and the finish are each posted as
 * they come. Batch figures are stored under the mutex, where each new set replaces the last, and a
 * flag lets only one schedule call be on its way at a time. On the window thread, a single-shot
 * timer keeps hand-overs at least the repaint interval apart. The finish hands over any stored
 * figures before it reports the end.
 */
#include "converter/shell/batch/converting_bridge.h"

#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <utility>

CConvertingBridge::CConvertingBridge(QWidget* window, IBatchProgress* progress)
    : window_(window), progress_(progress), timer_(new QTimer) {
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, [this] { HandOverFigures(); });
}

CConvertingBridge::~CConvertingBridge() {
    delete timer_;
}

void CConvertingBridge::Post(std::function<void()> apply) {
    if (window_.isNull()) return;
    // The window is the context: a report that arrives after it went is dropped.
    QMetaObject::invokeMethod(window_.data(), std::move(apply), Qt::QueuedConnection);
}

void CConvertingBridge::TaskStarted(const engine::RunningTask& task) {
    Post([this, task] { progress_->OnTaskStarted(task); });
}

void CConvertingBridge::TaskEnded(const engine::RunningTask& task,
                                  const engine::TaskOutcome& outcome) {
    Post([this, task, outcome] { progress_->OnTaskEnded(task, outcome); });
}

void CConvertingBridge::BatchChanged(const engine::BatchFigures& figures) {
    {
        std::lock_guard lock(mutex_);
        latest_ = figures;
        // The flag stays set until HandOverFigures clears it under the lock, so a burst of reports
        // posts one call and the later figures just replace the stored ones.
        if (scheduled_) return;  // a hand-over is on its way and takes these
        scheduled_ = true;
    }
    Post([this] { ScheduleFigures(); });
}

void CConvertingBridge::ScheduleFigures() {
    if (timer_->isActive()) return;
    // An invalid clock, before the first hand-over, counts as a full interval, so the first
    // figures go at once; after a hand-over 30 ms ago, the timer is set for the remaining 20 ms.
    const qint64 since = sinceHandOver_.isValid() ? sinceHandOver_.elapsed() : kRepaintIntervalMs;
    if (since >= kRepaintIntervalMs) {
        HandOverFigures();
    } else {
        timer_->start(static_cast<int>(kRepaintIntervalMs - since));
    }
}

void CConvertingBridge::HandOverFigures() {
    // When this runs directly, from ScheduleFigures or the finish, stopping the timer keeps a
    // leftover tick from calling it a second time.
    timer_->stop();
    std::optional<engine::BatchFigures> figures;
    {
        std::lock_guard lock(mutex_);
        figures = std::exchange(latest_, std::nullopt);
        scheduled_ = false;
    }
    if (!figures || window_.isNull()) return;
    sinceHandOver_.restart();
    ++handedOver_;
    progress_->OnBatchChanged(*figures);
}

void CConvertingBridge::NoStreamNotice(int number) {
    Post([this, number] { progress_->OnNoStreamNotice(number); });
}

void CConvertingBridge::BatchFinished(engine::BatchStep step) {
    Post([this, step] {
        HandOverFigures();  // the last figures come before the end
        progress_->OnBatchFinished(step);
    });
}
