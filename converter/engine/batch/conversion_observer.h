#pragma once

// What the conversion worker tells the one who shows the batch (the progress
// window, the command-line converter).

#include "converter/engine/batch/task_report.h"
#include "converter/engine/task/task_status.h"

namespace engine {

// Threads: every call comes from the worker thread (the thread that runs
// ConvertTaskAt). No call waits for a user: an implementation on another thread
// may hand the values over without blocking (Qt: a queued call), as long as it
// keeps their order; the worker never reads anything back.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;

    // What the task works on now: each file it measures when loudness is
    // measured first, then its output, once the output is named.
    virtual void ShowFileLabel(const TaskLabel& label) = 0;

    // The task's figures now (see ComputeProgress).
    virtual void ShowProgress(const ProgressFigures& figures) = 0;

    // The task is done: set the file bar to 100. The task's outputPath now
    // names the file as it finally is (the next "(n)" name when the planned
    // one was taken while it converted).
    virtual void FileDone() = 0;

    // The encoder found no stream to convert. Tell the user at once, together
    // with the task's file, without holding the batch: the worker goes on at
    // once, and the task's result says it again (noAudioStream).
    virtual void ShowNoStreamNotice() = 0;

    // The last call of a task.
    virtual void TaskFinished(TaskStatus status) = 0;
};

}  // namespace engine
