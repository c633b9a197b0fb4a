/*
 * Turns a worker's TaskResult into a TaskOutcome, and also makes outcomes for tasks that never got
 * a worker result: those another run converted and those the front end rejected. Classifying reads
 * the plan's record of the task for the output path and the ringtone note. A number the plan does
 * not resolve leaves the path empty and the note at 0.
 */
#include "converter/engine/batch/task_outcome.h"

#include <utility>

#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/output/output_notes.h"

namespace engine {

TaskOutcome ClassifyOutcome(const ConversionPlan& plan, int number, const TaskResult& result) {
    TaskOutcome outcome;
    outcome.number = number;
    outcome.result = result;
    const CMediaRecord* task = plan.Task(number);
    // A status not listed here leaves kind at its default, kNotStarted.
    switch (result.status) {
        case TaskStatus::kDone:
            if (task != nullptr) outcome.outputPath = task->outputPath;
            // Skipped is tested first, so a skipped result is never classified kEndedEarly and
            // gets no ringtone note. byAnotherRun counts only when skipped is set.
            if (result.skipped) {
                outcome.kind = result.byAnotherRun ? OutcomeKind::kConvertedByAnotherRun
                                                   : OutcomeKind::kSkipped;
                break;
            }
            outcome.kind = result.EndedEarly() ? OutcomeKind::kEndedEarly : OutcomeKind::kConverted;
            // The encoder's report may have given an unprobed task its length.
            if (task != nullptr) {
                outcome.overlongRingtoneSeconds = OverlongRingtoneSeconds(plan.profile, *task);
            }
            break;
        case TaskStatus::kStopped:
            outcome.kind = OutcomeKind::kStopped;
            break;
        case TaskStatus::kFailedToStart:
        case TaskStatus::kEncoderFailed:
            outcome.kind = OutcomeKind::kFailed;
            break;
    }
    return outcome;
}

TaskOutcome ConvertedByAnotherRunOutcome(int number, std::string outputPath) {
    TaskOutcome outcome;
    outcome.number = number;
    outcome.kind = OutcomeKind::kConvertedByAnotherRun;
    // These are the result fields ClassifyOutcome tests, so this outcome carries the same result
    // as one classified from such a worker result.
    outcome.result.status = TaskStatus::kDone;
    outcome.result.skipped = true;
    outcome.result.byAnotherRun = true;
    outcome.outputPath = std::move(outputPath);
    return outcome;
}

TaskOutcome RejectedOutcome(int number, std::string reason) {
    TaskOutcome outcome;
    outcome.number = number;
    outcome.kind = OutcomeKind::kRejected;
    outcome.rejection = std::move(reason);
    return outcome;
}

}  // namespace engine
