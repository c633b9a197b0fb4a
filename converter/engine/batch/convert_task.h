#pragma once

// Converts one task of a batch: runs the encoder, turns its time positions into
// progress, honours a stop, and reports the task's result.

#include "converter/engine/batch/batch_state.h"
#include "converter/engine/batch/conversion_observer.h"
#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/task/task_result.h"

namespace engine {

// Converts task `number` (1-based) of the plan on the calling thread; the
// caller owns the thread. Calls the observer in this order: ShowFileLabel,
// ShowProgress zero or more times, FileDone when done, ShowNoStreamNotice when
// the encoder says so (without waiting for the user), and TaskFinished last.
// Sets the task's outputPath. Ends within about 100 ms of a stop of
// state.stop, also while the encoder is silent. After every run the encoder
// and everything it started are ended. Progress figures count the task as
// task `number` of the plan.
//
// The encoder writes into an unfinished file of the worker's own
// (unfinished_output.h); only a done task's file is moved to its name, which
// is then the task's outputPath (the next "(n)" name when the planned one was
// taken meanwhile). A stopped or failed task removes its unfinished file and
// nothing else: no path the worker did not create is ever deleted or replaced.
// Only a regular file (after following links) is handed to the encoder.
//
// A task that was not probed (empty duration) takes its length from the
// encoder's own report at the start of the conversion: duration, and trimEnd
// when it was empty too, are set before the first progress figures.
//
// Threads: several tasks of one plan may convert at once, each on a thread of
// its own, sharing `state`.
TaskResult ConvertTaskAt(const ConversionPlan& plan, BatchState& state, int number,
                         ConversionObserver& observer);

}  // namespace engine
