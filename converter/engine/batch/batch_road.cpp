/*
 * Drives one batch through its tasks. BeginBatch resets the job's per-batch state and sets current
 * to 1, ConvertTask runs the current task, and AdvanceBatch reads its status to choose between the
 * next task and an end. RunBatch joins the three in a loop, and FailedTaskPaths turns the failures
 * noted along the way into source paths.
 */
#include "converter/engine/batch/batch_road.h"

#include "converter/engine/batch/conversion_worker.h"
#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/output/unfinished_output.h"
#include "scribe/scribe.h"

namespace engine {

bool BeginBatch(ConversionJob& job) {
    job.failedTasks.clear();
    job.outputNames.Clear();
    job.cleanedFolders.Clear();
    job.stopRequested = false;
    if (job.tasks.empty()) {
        job.current = 0;
        return false;
    }
    job.current = 1;
    // Unfinished files of runs that died (killed, power cut) go; those of
    // batches still running stay.
    for (const std::string& path : RemoveAbandonedUnfinished(OutputFolderPath(job))) {
        WriteLogLine(("Removed the unfinished file of an ended run: [" + path + "]").c_str());
    }
    return true;
}

BatchStep AdvanceBatch(ConversionJob& job, TaskStatus status) {
    switch (status) {
        case TaskStatus::kFailedToStart:
            // A task that failed to start or was stopped ends the batch without being listed in
            // failedTasks.
            return BatchStep::kFailedToStart;
        case TaskStatus::kStopped:
            return BatchStep::kStopped;
        case TaskStatus::kEncoderFailed:
            job.failedTasks.push_back(job.current);
            break;
        case TaskStatus::kDone:
            break;
    }
    // The last task ends the batch as complete even when a stop came meanwhile.
    if (job.current >= static_cast<int>(job.tasks.size())) return BatchStep::kCompleted;
    // The stop came when the task had already finished: start nothing more.
    if (job.stopRequested) return BatchStep::kStopped;
    ++job.current;
    return BatchStep::kConvertNext;
}

BatchStep RunBatch(ConversionJob& job, ConversionObserver& observer) {
    if (!BeginBatch(job)) return BatchStep::kCompleted;
    for (;;) {
        const TaskResult result = ConvertTask(job, observer);
        const BatchStep step = AdvanceBatch(job, result.status);
        if (step != BatchStep::kConvertNext) return step;
    }
}

std::vector<std::string> FailedTaskPaths(const ConversionJob& job) {
    std::vector<std::string> paths;
    for (int number : job.failedTasks) {
        // Numbers outside 1..tasks.size() are passed over rather than read.
        if (number >= 1 && number <= static_cast<int>(job.tasks.size())) {
            paths.push_back(job.tasks[number - 1]->sourcePath);
        }
    }
    return paths;
}

}  // namespace engine
