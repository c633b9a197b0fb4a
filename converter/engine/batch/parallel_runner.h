#pragma once

// Runs a batch with up to N tasks converting at once, each through
// ConvertTaskAt on a worker thread of its own, and keeps the batch's figures
// over all running tasks. With one job it goes the same road as RunBatch:
// task after task in list order.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "converter/engine/batch/batch_road.h"
#include "converter/engine/batch/conversion_job.h"
#include "converter/engine/batch/conversion_worker.h"

namespace engine {

// One running task as the batch shows it.
struct RunningTask {
    int number = 0;        // 1-based place in job.tasks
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

// What becomes of a task before it starts.
enum class TaskAdmission {
    kConvert,  // start it
    kSkip,     // leave it out of the batch (it no longer counts)
    kStop,     // start nothing more; the batch ends as stopped
};

// Told what happens in the batch. Every call but NoStreamNotice is made one at
// a time, never two at once, in the order in which things happened; the
// thread is named with each call. None of them may call back into the runner
// except RequestStop.
class ParallelRunObserver {
public:
    virtual ~ParallelRunObserver() = default;

    // Task `task.number` has started (its file label is known). From the
    // worker thread of that task.
    virtual void TaskStarted(const RunningTask& task) = 0;

    // The task has ended; the figures passed right after no longer list it.
    // From the worker thread of that task, after the encoder has ended.
    virtual void TaskEnded(const RunningTask& task, const TaskResult& result) = 0;

    // Something in the batch moved: a task started, progressed or ended, or a
    // task was skipped. From a worker thread, or from the runner's own
    // dispatching thread for a skip.
    virtual void BatchChanged(const BatchFigures& figures) = 0;

    // The encoder of task `number` found no stream to convert (see
    // ConversionObserver::ShowNoStreamNotice). From that task's worker thread;
    // it must not wait for the user.
    virtual void NoStreamNotice(int number, const std::string& text,
                                const std::string& caption) = 0;

    // The last call: every worker has ended. From the runner's dispatching thread.
    virtual void BatchFinished(BatchStep step) = 0;
};

// Threads: Start, Wait and the destructor on the thread that owns the runner;
// RequestStop from any thread (a signal watcher, the window's thread). A
// window whose observer hands calls to its own thread and waits for them must
// not block in Wait(): it waits for BatchFinished instead. The
// runner owns a dispatching thread that admits tasks and starts the workers.
// While it runs, the job belongs to the runner: job.current is the number of
// the task started last, job.failedTasks lists the tasks that ended
// kEncoderFailed (in list order once the batch has finished), and
// job.stopRequested ends every running encoder within about 100 ms.
class ParallelRunner {
public:
    ParallelRunner(ConversionJob& job, ParallelRunObserver& observer);
    ~ParallelRunner();  // stops a running batch and waits for it
    ParallelRunner(const ParallelRunner&) = delete;
    ParallelRunner& operator=(const ParallelRunner&) = delete;

    // Starts the batch with up to `jobs` (at least 1) tasks at once and returns
    // at once. `admit`, when given, is asked on the dispatching thread for each
    // task in list order before it starts; it may take its time (a probe).
    // False, with nothing started, for an empty batch or while a batch runs.
    bool Start(int jobs, std::function<TaskAdmission(int number)> admit = {});

    // Every running encoder ends and nothing more starts.
    void RequestStop();

    // Waits until the batch has finished and returns how it ended (kCompleted
    // also for a batch that never started).
    BatchStep Wait();

private:
    class TaskObserver;

    void Dispatch();
    void RunTask(int number);
    // Under mutex_: the figures of the batch now.
    BatchFigures FiguresLocked() const;
    // Hands the figures of now to the observer, one call at a time.
    void Publish();

    void OnStarted(int number, const std::string& label);
    void OnProgress(int number, const std::string& timeText, int filePercent);
    void OnEnded(int number, const TaskResult& result);

    ConversionJob& job_;
    ParallelRunObserver& observer_;
    int jobs_ = 1;
    std::function<TaskAdmission(int)> admit_;
    uint32_t startMs_ = 0;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    std::vector<TaskShare> shares_;       // one per job.tasks entry
    std::map<int, RunningTask> running_;  // by number
    std::vector<int> endedThreads_;       // workers to join
    std::map<int, std::thread> workers_;  // by number
    bool failedToStart_ = false;
    bool anyStopped_ = false;
    bool allDispatched_ = false;
    int startedCount_ = 0;
    BatchStep step_ = BatchStep::kCompleted;

    std::mutex publishMutex_;  // one observer call at a time, in order
    std::thread dispatcher_;
};

// The number of tasks to run at once by default: the processors this process
// may use (at least 1).
int DefaultJobCount();

}  // namespace engine
