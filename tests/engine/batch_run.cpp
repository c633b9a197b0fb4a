/*
 * Implements the recorder and the one-job run helper. Each observer callback takes the mutex,
 * appends to its own list and passes a call name to Note. The getters return copies made under the
 * same mutex, so the test thread never reads a list while a runner thread grows it. RunOneJob
 * wires a ParallelRunner to the recorder, starts it, waits for it, and then gathers its outcomes.
 */
#include "batch_run.h"

#include <algorithm>
#include <chrono>

namespace enginetest {

std::string LabelText(const std::optional<engine::TaskLabel>& label) {
    if (!label) return {};
    const char* activity =
        label->activity == engine::TaskActivity::kMeasuring ? "measuring" : "converting";
    return std::string(activity) + " " + label->fileName;
}

void RunRecorder::TaskStarted(const engine::RunningTask& task) {
    std::lock_guard lock(mutex_);
    labels_.push_back(LabelText(task.label));
    Note("started");
}

void RunRecorder::TaskEnded(const engine::RunningTask&, const engine::TaskOutcome& outcome) {
    std::lock_guard lock(mutex_);
    results_.push_back(outcome.result);
    Note("ended");
}

void RunRecorder::BatchChanged(const engine::BatchFigures& figures) {
    std::lock_guard lock(mutex_);
    last_ = figures;
    for (const engine::RunningTask& task : figures.running) {
        // A task starts with no figures and an empty file bar.
        std::pair<int64_t, int>& shown = shown_.try_emplace(task.number, -1, 0).first->second;
        const std::pair<int64_t, int> now(task.elapsedMs, task.filePercent);
        // Only the elapsed time and the file bar are compared. A report that changes only the
        // remaining time or the batch bar adds no Progress and no "progress" call.
        if (shown == now) continue;
        shown = now;
        progresses_.push_back({task.number, task.elapsedMs, task.remainingMs, task.filePercent,
                               figures.batchPercent});
        Note("progress");
    }
}

void RunRecorder::NoStreamNotice(int number) {
    std::lock_guard lock(mutex_);
    notices_.push_back(number);
    Note("notice");
}

void RunRecorder::BatchFinished(engine::BatchStep) {
    std::lock_guard lock(mutex_);
    Note("finished");
}

std::vector<std::string> RunRecorder::Labels() const {
    std::lock_guard lock(mutex_);
    return labels_;
}

std::vector<RunRecorder::Progress> RunRecorder::Progresses() const {
    std::lock_guard lock(mutex_);
    return progresses_;
}

std::vector<engine::TaskResult> RunRecorder::Results() const {
    std::lock_guard lock(mutex_);
    return results_;
}

std::vector<engine::TaskStatus> RunRecorder::Statuses() const {
    std::lock_guard lock(mutex_);
    std::vector<engine::TaskStatus> statuses;
    // These are taken from results_, so they come in the same order the tasks ended.
    for (const engine::TaskResult& result : results_) statuses.push_back(result.status);
    return statuses;
}

std::vector<int> RunRecorder::Notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
}

engine::BatchFigures RunRecorder::LastFigures() const {
    std::lock_guard lock(mutex_);
    return last_;
}

BatchRun RunOneJob(const engine::ConversionPlan& plan, RunRecorder& recorder,
                   const std::function<void(engine::ParallelRunner&)>& whileRunning) {
    engine::ParallelRunner runner(plan, recorder);
    BatchRun run;
    run.started = runner.Start(1);
    // When Start refuses, the callback is skipped, but Wait and Outcomes still run, so the
    // returned run is always filled.
    if (run.started && whileRunning) whileRunning(runner);
    run.step = runner.Wait();
    run.outcomes = runner.Outcomes();
    for (const engine::TaskOutcome& outcome : run.outcomes) {
        if (outcome.kind == engine::OutcomeKind::kFailed) run.failedTasks.push_back(outcome.number);
    }
    return run;
}

}  // namespace enginetest
