#pragma once

#include <QPointer>

#include "converter/engine/parallel_runner.h"

class QWidget;

// What the bridge hands on to the progress window, on the interface thread.
class IBatchProgress {
public:
    virtual ~IBatchProgress() = default;
    virtual void OnTaskStarted(const engine::RunningTask& task) = 0;
    virtual void OnTaskEnded(const engine::RunningTask& task, const engine::TaskResult& result) = 0;
    virtual void OnBatchChanged(const engine::BatchFigures& figures) = 0;
    virtual void OnBatchFinished(engine::BatchStep step) = 0;
};

// Carries what the engine runner reports from its worker threads to the
// progress window on the interface thread. Each hand-off is a blocking queued
// call: the worker goes on once the window has applied it. The last report is
// posted, so that the window may wait for the runner when it arrives.
class CConvertingBridge : public engine::ParallelRunObserver {
public:
    // `window` is the progress window seen as a widget (the thread, the parent
    // of messages, gone once closed) and `progress` as what it is handed.
    CConvertingBridge(QWidget* window, IBatchProgress* progress)
        : window_(window), progress_(progress) {}

    void TaskStarted(const engine::RunningTask& task) override;
    void TaskEnded(const engine::RunningTask& task, const engine::TaskResult& result) override;
    void BatchChanged(const engine::BatchFigures& figures) override;
    void NoStreamNotice(int number, const std::string& text, const std::string& caption) override;
    void BatchFinished(engine::BatchStep step) override;

private:
    QPointer<QWidget> window_;
    IBatchProgress* progress_;
};
