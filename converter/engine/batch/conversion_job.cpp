/*
 * Holds the job's bounds-checked current-task lookup and FillConversionJob, which resets the job
 * for a fresh batch.
 */
#include "converter/engine/batch/conversion_job.h"

#include <utility>

namespace engine {

CMediaRecord* ConversionJob::CurrentTask() const {
    if (current < 1 || current > static_cast<int>(tasks.size())) return nullptr;
    return tasks[current - 1];
}

void FillConversionJob(ConversionJob& job, std::vector<CMediaRecord*> tasks,
                       const std::string& outputFolder, const ProfileRecord& profile,
                       bool openOutputFolder) {
    job.tasks = std::move(tasks);
    // keepCover, naming and loudness are not touched here and keep whatever they held before.
    job.current = 0;
    job.outputFolder = outputFolder;
    job.profile = profile;
    job.stopRequested = false;
    job.openOutputFolder = openOutputFolder;
    job.failedTasks.clear();
    job.loudnessBook.Clear();
    job.outputNames.Clear();
    job.cleanedFolders.Clear();
}

}  // namespace engine
