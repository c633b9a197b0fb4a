#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "converter/engine/batch/parallel_runner.h"

class QTimer;
class QWidget;

// What the bridge hands on to the progress window, on the interface thread.
class IBatchProgress {
public:
    virtual ~IBatchProgress() = default;
    virtual void OnTaskStarted(const engine::RunningTask& task) = 0;
    virtual void OnTaskEnded(const engine::RunningTask& task,
                             const engine::TaskOutcome& outcome) = 0;
    virtual void OnBatchChanged(const engine::BatchFigures& figures) = 0;
    // Task `number` has no sound to convert.
    virtual void OnNoStreamNotice(int number) = 0;
    virtual void OnBatchFinished(engine::BatchStep step) = 0;
};

// Carries what the engine runner reports from its worker threads to the
// progress window on the interface thread, without ever making a worker wait
// for it: every report is posted. The batch figures are coalesced: the window
// is given the latest ones at most every kRepaintIntervalMs (about 20 repaints
// a second, whatever the encoders print). Starts, ends, notices and the end of
// the batch keep their order, and the latest figures come before the end.
// Threads: made and destroyed on the window's thread; reports from any thread.
class CConvertingBridge : public engine::ParallelRunObserver {
public:
    static constexpr int kRepaintIntervalMs = 50;

    // `window` is the progress window seen as a widget (the thread, gone once
    // closed) and `progress` as what it is handed.
    CConvertingBridge(QWidget* window, IBatchProgress* progress);
    ~CConvertingBridge() override;

    void TaskStarted(const engine::RunningTask& task) override;
    void TaskEnded(const engine::RunningTask& task, const engine::TaskOutcome& outcome) override;
    void BatchChanged(const engine::BatchFigures& figures) override;
    void NoStreamNotice(int number) override;
    void BatchFinished(engine::BatchStep step) override;

    // How many times the window was given figures (window thread; for tests).
    int FiguresHandedOver() const { return handedOver_; }

private:
    // Runs `apply` on the window's thread, later; dropped once the window is gone.
    void Post(std::function<void()> apply);
    // Window thread: hands the latest figures over now, or once the interval has passed.
    void ScheduleFigures();
    void HandOverFigures();

    QPointer<QWidget> window_;
    IBatchProgress* progress_;
    QTimer* timer_ = nullptr;      // window thread
    QElapsedTimer sinceHandOver_;  // window thread
    int handedOver_ = 0;           // window thread

    std::mutex mutex_;  // guards the two below
    std::optional<engine::BatchFigures> latest_;
    bool scheduled_ = false;
};
