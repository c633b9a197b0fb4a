#include "converter/engine/batch/task_progress.h"

#include <algorithm>
#include <cmath>

namespace engine {

ProgressFigures ComputeProgress(int32_t clipSeconds, double position, uint32_t elapsedMs,
                                int current, int count) {
    ProgressFigures figures;
    figures.elapsedMs = elapsedMs;
    double filePart = 0;  // the current task's percentage, for the batch figure
    // A position that is no number, or one so small that the clip is an infinite
    // multiple of it while nothing has elapsed (0 x inf), tells nothing: such
    // figures count as 0 (a NaN must never reach an integer cast).
    if (std::isnan(position)) position = 0;
    if (clipSeconds > 0) {
        double remaining = 0;
        if (position > 0) remaining = elapsedMs * (clipSeconds / position) - elapsedMs;
        if (std::isnan(remaining)) remaining = 0;
        remaining = std::clamp(std::trunc(remaining), 0.0, 4294967295.0);
        figures.remainingMs = static_cast<int64_t>(remaining);
        // Multiplied first: 29 / 100 * 100 would be 28.999...
        const double percent = std::clamp(std::trunc(position * 100 / clipSeconds), 0.0, 100000.0);
        figures.filePercent = static_cast<int>(percent);
        // A file longer than its probed length (VBR without a header, a wrong
        // container length) counts no more than its own whole share.
        filePart = std::min(figures.filePercent, 100);
    }
    if (count > 0) {
        // (file % / 100 + current - 1) * 100 / count, in whole percentages so that
        // no decimal fraction rounds a figure down (29 % is not 28.999...).
        figures.batchPercent =
            static_cast<int>(std::trunc((filePart + (current - 1) * 100.0) / count));
    }
    return figures;
}

void ReportTaskProgress(const ConversionPlan& plan, int number, double measuredSeconds,
                        double position, uint32_t elapsedMs, ConversionObserver& observer) {
    const CMediaRecord* task = plan.Task(number);
    if (task == nullptr) return;
    int32_t clip = KnownClipSeconds(*task);
    if (measuredSeconds > 0) {
        // A task of unknown length stays unknown.
        clip = clip > 0 ? clip + static_cast<int32_t>(std::ceil(measuredSeconds)) : 0;
        position += measuredSeconds;
    }
    const ProgressFigures figures =
        ComputeProgress(clip, position, elapsedMs, number, static_cast<int>(plan.tasks.size()));
    observer.ShowProgress(figures);
}

}  // namespace engine
