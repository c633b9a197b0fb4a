#pragma once

// What became of each task of a batch, classified once by the engine, for
// both front ends to tell in their own layout.

#include <cstdint>
#include <string>

#include "converter/engine/task/task_result.h"

namespace engine {

struct ConversionPlan;

enum class OutcomeKind {
    kNotStarted,  // the batch ended (a stop, an encoder that cannot start) before it started
    kConverted,   // its file is there
    kEndedEarly,  // its file is there, shorter than the input announced (result's seconds)
    kSkipped,     // its output existed (outputPath): nothing was converted
    kConvertedByAnotherRun,  // another run sharing the output folder made it (outputPath)
    kFailed,    // it gave no file: result.cause, the encoder's last lines and exit code
    kRejected,  // the front end's admission left it out, for `rejection`
    kStopped,   // the user's stop ended it; its unfinished file is deleted
};

struct TaskOutcome {
    int number = 0;  // 1-based place in the plan's tasks
    OutcomeKind kind = OutcomeKind::kNotStarted;
    TaskResult result;  // the worker's result; as made for a task that did not run
    std::string
        outputPath;  // the file as it finally is (converted), or the existing output (skipped)
    std::string rejection;  // kRejected: why, in the front end's words
    // A note, not a failure: a converted ringtone longer than phones take, its
    // seconds; 0 otherwise.
    int32_t overlongRingtoneSeconds = 0;

    bool Converted() const {
        return kind == OutcomeKind::kConverted || kind == OutcomeKind::kEndedEarly;
    }
};

// The outcome of task `number` of `plan` that ended with `result`; the task's
// record gives the output's path.
TaskOutcome ClassifyOutcome(const ConversionPlan& plan, int number, const TaskResult& result);

// A task whose output another run made (it held the output's claim).
TaskOutcome ConvertedByAnotherRunOutcome(int number, std::string outputPath);

// A task that the front end's admission left out, for `reason`.
TaskOutcome RejectedOutcome(int number, std::string reason);

}  // namespace engine
