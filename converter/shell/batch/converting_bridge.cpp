#include "converter/shell/batch/converting_bridge.h"

#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <utility>

#include "converter/shell/dialogs/shell_message.h"

namespace {

// Runs `apply` on the window's thread and returns once it ran there.
template <typename Apply>
void HandOff(QWidget* window, Apply apply) {
    if (window == nullptr) return;
    if (QThread::currentThread() == window->thread()) {
        apply();
        return;
    }
    QMetaObject::invokeMethod(window, std::move(apply), Qt::BlockingQueuedConnection);
}

}  // namespace

void CConvertingBridge::TaskStarted(const engine::RunningTask& task) {
    HandOff(window_.data(), [window = window_, progress = progress_, task] {
        if (window) progress->OnTaskStarted(task);
    });
}

void CConvertingBridge::TaskEnded(const engine::RunningTask& task,
                                  const engine::TaskResult& result) {
    HandOff(window_.data(), [window = window_, progress = progress_, task, result] {
        if (window) progress->OnTaskEnded(task, result);
    });
}

void CConvertingBridge::BatchChanged(const engine::BatchFigures& figures) {
    HandOff(window_.data(), [window = window_, progress = progress_, figures] {
        if (window) progress->OnBatchChanged(figures);
    });
}

void CConvertingBridge::NoStreamNotice(int /*number*/, const std::string& text,
                                       const std::string& caption) {
    HandOff(window_.data(), [window = window_, text, caption] {
        ShowMessage(window.data(), {MessageIcon::Warning,
                                    QString::fromStdString(caption),
                                    QString::fromStdString(text),
                                    {}});
    });
}

void CConvertingBridge::BatchFinished(engine::BatchStep step) {
    if (window_.isNull()) return;
    QMetaObject::invokeMethod(
        window_.data(),
        [window = window_, progress = progress_, step] {
            if (window) progress->OnBatchFinished(step);
        },
        Qt::QueuedConnection);
}
