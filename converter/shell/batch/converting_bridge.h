#pragma once

#include <QPointer>

#include "converter/engine/parallel_runner.h"

class CConvertingDlg;

// Carries what the engine runner reports from its worker threads to the
// progress window on the interface thread. Each hand-off is a blocking queued
// call: the worker goes on once the window has applied it. The last report is
// posted, so that the window may wait for the runner when it arrives.
class CConvertingBridge : public engine::ParallelRunObserver {
public:
    explicit CConvertingBridge(CConvertingDlg* window) : window_(window) {}

    void TaskStarted(const engine::RunningTask& task) override;
    void TaskEnded(const engine::RunningTask& task, const engine::TaskResult& result) override;
    void BatchChanged(const engine::BatchFigures& figures) override;
    void NoStreamNotice(int number, const std::string& text, const std::string& caption) override;
    void BatchFinished(engine::BatchStep step) override;

private:
    QPointer<CConvertingDlg> window_;
};
