/*
 * Works out a batch's percentage and remaining time from one TaskShare per task. A first pass
 * counts the tasks taking part, sums their done percentages, and gathers the known lengths and
 * sizes. A second pass weighs each task and sums the weights and the weighted progress, from which
 * the remaining time is projected. Skipped tasks are left out of both passes.
 */
#include "converter/engine/batch/batch_figures.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool TakesPart(const TaskShare& task) {
    return task.state != TaskShare::State::kSkipped;
}

// What share of its own work a task has done, 0..1.
double DoneFraction(const TaskShare& task) {
    if (task.state == TaskShare::State::kEnded) return 1;
    if (task.state != TaskShare::State::kRunning) return 0;
    // A running task's percentage of -1, meaning unknown, clamps to 0.
    return std::clamp(task.filePercent, 0, 100) / 100.0;
}

}  // namespace

BatchFigures ComputeBatchFigures(const std::vector<TaskShare>& tasks, uint32_t elapsedMs) {
    BatchFigures figures;
    int64_t percentSum = 0;
    double knownSeconds = 0, knownSecondsWithBytes = 0, knownBytes = 0, sizedBytes = 0;
    int knownCount = 0, sizedCount = 0;
    for (const TaskShare& task : tasks) {
        if (!TakesPart(task)) continue;
        ++figures.count;
        if (task.state == TaskShare::State::kEnded) ++figures.finished;
        // Each task counts the same here: an ended, a half-done and a waiting task give 100 + 50 +
        // 0 = 150, which over 3 tasks is 50 per cent.
        percentSum += static_cast<int64_t>(std::lround(DoneFraction(task) * 100));
        if (task.clipSeconds > 0) {
            knownSeconds += task.clipSeconds;
            ++knownCount;
            if (task.bytes > 0) {
                knownSecondsWithBytes += task.clipSeconds;
                knownBytes += static_cast<double>(task.bytes);
            }
        }
        if (task.bytes > 0) {
            sizedBytes += static_cast<double>(task.bytes);
            ++sizedCount;
        }
    }
    // Integer division rounds down; with no task taking part, the percentage stays 0.
    if (figures.count > 0) figures.batchPercent = static_cast<int>(percentSum / figures.count);

    // Each task's weight in one unit: seconds once any length is known, bytes before.
    const double secondsPerByte = knownBytes > 0 ? knownSecondsWithBytes / knownBytes : 0;
    const double meanSeconds = knownCount > 0 ? knownSeconds / knownCount : 0;
    const double meanBytes = sizedCount > 0 ? sizedBytes / sizedCount : 1;
    auto weight = [&](const TaskShare& task) {
        if (knownCount == 0) return task.bytes > 0 ? static_cast<double>(task.bytes) : meanBytes;
        if (task.clipSeconds > 0) return static_cast<double>(task.clipSeconds);
        if (task.bytes > 0 && secondsPerByte > 0) return task.bytes * secondsPerByte;
        return meanSeconds;
    };
    double total = 0, done = 0;
    for (const TaskShare& task : tasks) {
        if (!TakesPart(task)) continue;
        total += weight(task);
        done += weight(task) * DoneFraction(task);
    }
    figures.elapsedMs = elapsedMs;
    // Projects the rest at the speed so far: 60000 ms elapsed with a weight of 100 done out of 300
    // gives 60000 * 200 / 100 = 120000 ms. With nothing done yet, the remaining time stays -1.
    if (done > 0 && elapsedMs > 0) {
        const double remaining =
            std::clamp(std::trunc(elapsedMs * (total - done) / done), 0.0, 4294967295.0);
        figures.remainingMs = static_cast<int64_t>(remaining);
    }
    return figures;
}

}  // namespace engine
