#pragma once

// Runs a batch with up to N tasks converting at once, each through
// ConvertTaskAt on a worker thread of its own, and keeps the batch's figures
// over all running tasks. With one job the tasks convert one after the other
// in list order.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "converter/engine/batch/batch_figures.h"
#include "converter/engine/batch/batch_state.h"
#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/batch/task_outcome.h"

namespace engine {

// How a batch ended.
enum class BatchStep {
    kCompleted,      // every task ran; Outcomes() tells what became of each
    kFailedToStart,  // a task ended kFailedToStart: the encoder cannot run; the batch ends
    kStopped,        // the user stopped the batch; the stopped tasks' outputs are already deleted
};

// What becomes of a task before it starts.
struct TaskAdmission {
    enum class Verdict {
        kConvert,  // start it
        kReject,   // leave it out of the batch (it no longer counts): its outcome is kRejected
        kStop,     // start nothing more; the batch ends as stopped
    };
    Verdict verdict = Verdict::kConvert;
    std::string reason;  // kReject: why, in the front end's words

    static TaskAdmission Convert() { return {}; }
    static TaskAdmission Reject(std::string why) { return {Verdict::kReject, std::move(why)}; }
    static TaskAdmission Stop() { return {Verdict::kStop, {}}; }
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

    // The task has ended, with `outcome` (as Outcomes() will list it); the
    // figures passed right after no longer list it. From the worker thread of
    // that task, after the encoder has ended; from the dispatching thread,
    // without TaskStarted before, for a task whose output another run made.
    virtual void TaskEnded(const RunningTask& task, const TaskOutcome& outcome) = 0;

    // Something in the batch moved: a task started, progressed or ended, or a
    // task was rejected. From a worker thread, or from the runner's own
    // dispatching thread for a rejection.
    virtual void BatchChanged(const BatchFigures& figures) = 0;

    // The encoder of task `number` found no stream to convert (see
    // ConversionObserver::ShowNoStreamNotice). From that task's worker thread;
    // it must not wait for the user.
    virtual void NoStreamNotice(int number) = 0;

    // The last call: every worker has ended. From the runner's dispatching thread.
    virtual void BatchFinished(BatchStep step) = 0;
};

// Runs one batch. Threads: Start, Wait and the destructor on the thread that
// owns the runner; RequestStop from any thread (a signal watcher, the window's
// thread). A window whose observer hands calls to its own thread and waits for
// them must not block in Wait(): it waits for BatchFinished instead. The
// runner owns a dispatching thread that admits tasks and starts the workers,
// and the batch's running state, which its workers share. The plan must stay
// as it is until the batch has finished.
class ParallelRunner {
public:
    ParallelRunner(const ConversionPlan& plan, ParallelRunObserver& observer);
    ~ParallelRunner();  // stops a running batch and waits for it
    ParallelRunner(const ParallelRunner&) = delete;
    ParallelRunner& operator=(const ParallelRunner&) = delete;

    // Starts the batch with up to `jobs` (at least 1) tasks at once and returns
    // at once; first the unfinished files that ended runs left in the output
    // folder are removed. `admit`, when given, is asked on the dispatching
    // thread for each task in list order before it starts; it may take its time
    // (a probe). A stop of `outside` (a signal) stops the batch as RequestStop
    // does. False, with nothing started, for an empty batch or when the runner
    // has run a batch already.
    bool Start(int jobs, std::function<TaskAdmission(int number)> admit = {},
               std::stop_token outside = {});

    // Every running encoder ends within about 100 ms and nothing more starts.
    void RequestStop();
    bool StopRequested() const;

    // What became of every task of the plan, in list order: complete once the
    // batch has finished (tasks that did not start are kNotStarted).
    std::vector<TaskOutcome> Outcomes() const;

    // Waits until the batch has finished and returns how it ended (kCompleted
    // also for a batch that never started).
    BatchStep Wait();

private:
    class TaskObserver;

    enum class Admitted { kStarted, kRejected, kStop, kWaiting, kByAnotherRun };

    // The dispatching thread's work: admits the tasks in list order and
    // starts a worker for each, as many at once as the jobs allow.
    void Dispatch();
    // The lengths and sizes known before any task starts.
    void NoteWhatIsKnown();
    // Waits until fewer tasks run than the jobs allow; false when the batch
    // ends instead (a stop, an encoder that cannot start).
    bool WaitForRoom();
    // Asks the front end about task `number` and starts its worker.
    Admitted AdmitAndStart(int number);
    // Claims task `number`'s output when the batch shares it with other runs,
    // and starts its worker; kWaiting while another run holds it.
    Admitted ClaimAndStart(int number, bool waited);
    // Comes back to the tasks another run's claim held until each is started
    // or made by that run; false when the batch ends first (a stop).
    bool FinishWaiting(std::vector<int> waiting);
    // Task `number` ends without starting: another run made its output.
    void EndedByAnotherRun(int number);
    // Under `lock` (of mutex_): joins the workers that have ended.
    void JoinEnded(std::unique_lock<std::mutex>& lock);
    void RunTask(int number);
    // Under mutex_: the figures of the batch now.
    BatchFigures FiguresLocked() const;
    // Hands the figures of now to the observer, one call at a time.
    void Publish();

    void OnStarted(int number, const TaskLabel& label);
    // Task `number` moved: its new figures, or none when only its file
    // percentage changed (a file that is done keeps its last times).
    void OnProgress(int number, const std::optional<ProgressFigures>& times, int filePercent);
    void OnEnded(int number, const TaskResult& result);

    const ConversionPlan& plan_;
    ParallelRunObserver& observer_;
    BatchState state_;
    std::optional<std::stop_callback<std::function<void()>>> outsideStop_;
    bool started_ = false;  // a runner runs one batch
    int jobs_ = 1;
    std::function<TaskAdmission(int)> admit_;
    uint32_t startMs_ = 0;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    std::vector<TaskShare> shares_;        // one per task of the plan
    std::map<int, RunningTask> running_;   // by number
    std::vector<int> endedThreads_;        // workers to join
    std::map<int, std::jthread> workers_;  // by number
    std::vector<TaskOutcome> outcomes_;    // one per task of the plan
    bool failedToStart_ = false;
    bool anyStopped_ = false;
    int startedCount_ = 0;
    BatchStep step_ = BatchStep::kCompleted;

    std::mutex publishMutex_;  // one observer call at a time, in order
    std::jthread dispatcher_;
};

// The number of tasks to run at once by default: the processors this process
// may use (at least 1).
int DefaultJobCount();

}  // namespace engine
