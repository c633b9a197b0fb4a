#pragma once

// What the conversion worker tells the one who shows the batch (the progress
// window, the command-line converter).

#include <string>

#include "converter/engine/task/task_status.h"

namespace engine {

// Threads: every call comes from the worker thread (the thread that runs
// ConvertTaskAt). No call waits for a user: an implementation on another thread
// may hand the values over without blocking (Qt: a queued call), as long as it
// keeps their order; the worker never reads anything back.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;

    // "<CreatingFile text> <output file name>", at the start of each task.
    virtual void ShowFileLabel(const std::string& label) = 0;

    // timeText: "Elapsed time: HH:MM:SS / Remaining time: HH:MM:SS" (remaining
    // "--:--:--" when unknown). filePercent: this task's percentage, may exceed
    // 100 a little, -1 when the clip length is unknown. batchPercent: the
    // batch's percentage (finished tasks count whole).
    virtual void ShowProgress(const std::string& timeText, int filePercent, int batchPercent) = 0;

    // The task is done: set the file bar to 100. The task's outputPath now
    // names the file as it finally is (the next "(n)" name when the planned
    // one was taken while it converted).
    virtual void FileDone() = 0;

    // The encoder found no stream to convert. Tell the user `text` with
    // `caption` ("The input media does not contain audio stream!", "Notic")
    // together with the task's file, without holding the batch: the worker goes
    // on at once, and the task's result says it again (noAudioStream).
    virtual void ShowNoStreamNotice(const std::string& text, const std::string& caption) = 0;

    // The last call of a task.
    virtual void TaskFinished(TaskStatus status) = 0;
};

}  // namespace engine
