#pragma once

// What a converting task reports to the one who shows it, as typed values:
// what it is doing and on which file, and its figures. The front ends word
// them.

#include <cstdint>
#include <string>

namespace engine {

// What a task is doing now.
enum class TaskActivity {
    kConverting,  // the encoder writes the output
    kMeasuring,   // even loudness: a file of the batch is being measured first
};

// The file a task names while it works on it.
struct TaskLabel {
    TaskActivity activity = TaskActivity::kConverting;
    // Converting: the output's file name. Measuring: the measured file's name,
    // or its title for a track of a cue sheet.
    std::string fileName;
};

// A task's figures at one moment.
struct ProgressFigures {
    int64_t elapsedMs = 0;     // since the task started
    int64_t remainingMs = -1;  // -1 when unknown (its length is not known)
    int filePercent = -1;      // this task's percentage, may exceed 100 a little; -1 when unknown
    int batchPercent = 0;      // the batch's percentage (finished tasks count whole)
};

}  // namespace engine
