#pragma once

// The figures of a batch as a whole: its percentage, its remaining time, and
// the tasks running now.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One running task as the batch shows it.
struct RunningTask {
    int number = 0;        // 1-based place in plan.tasks
    int startOrder = 0;    // 1 for the first task started in the batch, 2 for the next, ...
    std::string label;     // "<CreatingFile text> <output file name>"
    std::string timeText;  // the task's own "Elapsed time: ... / Remaining time: ..."; "" at first
    int filePercent = 0;   // 0..100, never moves back; -1 while its length is unknown
};

// The batch as a whole.
struct BatchFigures {
    int batchPercent = 0;              // finished tasks whole, running ones by their share
    int64_t remainingMs = -1;          // -1 while unknown
    std::string timeText;              // "Elapsed time: HH:MM:SS / Remaining time: HH:MM:SS"
    int finished = 0;                  // tasks that ended (any status)
    int count = 0;                     // tasks that take part (skipped ones do not)
    std::vector<RunningTask> running;  // in start order: running.front() started first
};

// What one task adds to the batch figures (for ComputeBatchFigures).
struct TaskShare {
    enum class State { kWaiting, kRunning, kEnded, kSkipped };
    State state = State::kWaiting;
    int32_t clipSeconds = 0;  // its length to convert; 0 or less while unknown
    uint64_t bytes = 0;       // the source file's size; 0 when unknown
    int filePercent = 0;      // while running; -1 while unknown
};

// The batch percentage is the progress window's: every task that takes part
// counts the same, an ended one whole and a running one by its file
// percentage (capped at 100), so that with one task at a time it is
// (file % / 100 + current - 1) * 100 / count. The remaining time weighs the
// tasks by what is known of them: their lengths; a task whose length is not
// known yet by its file size, at the seconds per byte of the tasks whose
// length is known (by its size alone while no length is known at all). It
// assumes the rest converts at the average speed so far, all workers together.
BatchFigures ComputeBatchFigures(const std::vector<TaskShare>& tasks, uint32_t elapsedMs);

}  // namespace engine
