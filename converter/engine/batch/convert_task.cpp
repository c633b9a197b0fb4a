/*
 * Converts one task of a plan by driving a TaskRun through its steps in a fixed order. Planning
 * the output, measuring loudness and preparing the command each gate everything after them. A
 * missing task number is logged and reported as kFailedToStart.
 */
#include "converter/engine/batch/convert_task.h"

#include <string>

#include "converter/engine/batch/task_run.h"
#include "scribe/scribe.h"

namespace engine {

TaskResult ConvertTaskAt(const ConversionPlan& plan, BatchState& state, int number,
                         ConversionObserver& observer) {
    if (plan.Task(number) == nullptr) {
        WriteLogLine(("No task number " + std::to_string(number) + " in this batch").c_str());
        observer.TaskFinished(TaskStatus::kFailedToStart);
        return {};
    }
    TaskRun run(plan, state, number, observer);
    // The && chain stops at the first step that returns false, skipping the encoder, check and
    // publish steps; Finish runs either way.
    if (run.PlanOutput() && run.MeasureLoudness() && run.PrepareCommand()) {
        run.RunEncoder();
        run.CheckResult();
        run.Publish();
    }
    return run.Finish();
}

}  // namespace engine
