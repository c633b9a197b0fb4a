#pragma once

// The figures of a converting task: its elapsed and remaining time, its file
// percentage and its share of the batch.

#include <cstdint>

#include "converter/engine/batch/conversion_observer.h"
#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/batch/task_report.h"

namespace engine {

// The progress of task `current` of `count` at encoder `position` seconds after
// `elapsedMs`: remaining = elapsed * clip / position - elapsed (0 at position 0
// or beyond the clip), file % = position / clip * 100, batch % =
// (min(file %, 100) / 100 + current - 1) * 100 / count; all truncated. With a
// clip length of 0 or less the remaining time and the file % are unknown (-1).
// The batch figure is computed in whole percentages, which gives the exact
// value of that formula (no 28.999... for 29).
ProgressFigures ComputeProgress(int32_t clipSeconds, double position, uint32_t elapsedMs,
                                int current, int count);

// Computes the figures of task `number` of the plan at encoder `position` and
// hands them to the observer. A task whose loudness was measured first
// (`measuredSeconds`) counts both passes as one length: the measuring seconds
// first, then the conversion's `position` after them. A task that runs to the
// end of a file of unknown length has no remaining time and no file percentage.
void ReportTaskProgress(const ConversionPlan& plan, int number, double measuredSeconds,
                        double position, uint32_t elapsedMs, ConversionObserver& observer);

}  // namespace engine
