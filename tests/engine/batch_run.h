#pragma once

// Runs a batch as the front ends do with one task at a time, through the
// ParallelRunner with one job, and records what a front end sees of it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/batch/parallel_runner.h"
#include "engine_test_support.h"

namespace enginetest {

// Records every report of the runner; the test thread may wait for one.
// Threads: called from the runner's threads, read from the test thread.
class RunRecorder : public engine::ParallelRunObserver, public CallLog {
public:
    // A running task's figures as the batch showed them, each time they changed.
    struct Progress {
        int number;
        int64_t elapsedMs;    // the task's own elapsed time; -1 before its first figures
        int64_t remainingMs;  // the task's own remaining time; -1 while unknown
        int filePercent;      // the file bar: 0..100, -1 while the length is unknown
        int batchPercent;     // the batch bar at that moment
    };

    void TaskStarted(const engine::RunningTask& task) override;
    void TaskEnded(const engine::RunningTask& task, const engine::TaskOutcome& outcome) override;
    void BatchChanged(const engine::BatchFigures& figures) override;
    void NoStreamNotice(int number) override;
    void BatchFinished(engine::BatchStep step) override;

    // The calls' names (CallLog): "started", "progress", "notice", "ended", "finished".
    // The label of every start as "<activity> <file name>" ("converting a.mp3",
    // "measuring a.wav"), in order (a task that measures its loudness first
    // starts twice: measuring, then converting).
    std::vector<std::string> Labels() const;
    std::vector<Progress> Progresses() const;
    // The tasks' results in the order they ended.
    std::vector<engine::TaskResult> Results() const;
    std::vector<engine::TaskStatus> Statuses() const;
    // The task number of every no-stream notice.
    std::vector<int> Notices() const;
    engine::BatchFigures LastFigures() const;

private:
    std::vector<std::string> labels_;
    std::vector<Progress> progresses_;
    std::map<int, std::pair<int64_t, int>> shown_;  // by task: elapsed time and file bar
    std::vector<engine::TaskResult> results_;
    std::vector<int> notices_;
    engine::BatchFigures last_;
};

// "<activity> <file name>" of a task's label ("converting a.mp3"); "" for none.
std::string LabelText(const std::optional<engine::TaskLabel>& label);

// How a batch run through the runner ended.
struct BatchRun {
    bool started = false;  // Start took the batch (an empty plan does not start)
    engine::BatchStep step = engine::BatchStep::kCompleted;
    std::vector<int> failedTasks;               // the tasks whose outcome is kFailed
    std::vector<engine::TaskOutcome> outcomes;  // Outcomes() once the batch has finished
};

// Runs `plan` through a ParallelRunner with one job, telling `recorder`, and
// waits for its end. `whileRunning`, when given, is called on the calling
// thread once the batch has started (to stop it, say).
BatchRun RunOneJob(const engine::ConversionPlan& plan, RunRecorder& recorder,
                   const std::function<void(engine::ParallelRunner&)>& whileRunning = {});

}  // namespace enginetest
