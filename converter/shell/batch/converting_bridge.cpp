#include "converter/shell/batch/converting_bridge.h"

#include <QMetaObject>
#include <QThread>
#include <utility>

#include "converter/shell/batch/converting_dlg.h"
#include "converter/shell/dialogs/shell_message.h"

namespace {

// Runs `apply` on the window's thread and returns once it ran there.
template <typename Apply>
void HandOff(CConvertingDlg* window, Apply apply) {
    if (window == nullptr) return;
    if (QThread::currentThread() == window->thread()) {
        apply();
        return;
    }
    QMetaObject::invokeMethod(window, std::move(apply), Qt::BlockingQueuedConnection);
}

}  // namespace

void CConvertingBridge::TaskStarted(const engine::RunningTask& task) {
    HandOff(window_.data(), [window = window_, task] {
        if (window) window->OnTaskStarted(task);
    });
}

void CConvertingBridge::TaskEnded(const engine::RunningTask& task,
                                  const engine::TaskResult& result) {
    HandOff(window_.data(), [window = window_, task, result] {
        if (window) window->OnTaskEnded(task, result);
    });
}

void CConvertingBridge::BatchChanged(const engine::BatchFigures& figures) {
    HandOff(window_.data(), [window = window_, figures] {
        if (window) window->OnBatchChanged(figures);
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
        [window = window_, step] {
            if (window) window->OnBatchFinished(step);
        },
        Qt::QueuedConnection);
}
