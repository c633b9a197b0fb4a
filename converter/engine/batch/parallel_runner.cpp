/*
 * Runs a batch on a dispatching thread. It notes sizes and known lengths, then admits tasks in
 * list order, waits for a free job, claims each output and starts a jthread per task. Workers run
 * ConvertTaskAt, and TaskObserver forwards their calls to OnStarted, OnProgress and OnEnded. Those
 * update shares_ and running_ under mutex_ and call the observer under publishMutex_, which is
 * always taken before mutex_ and never while holding it. An ending worker queues its number in
 * endedThreads_ for the dispatcher to join. Tasks held by another run's claim are retried after
 * the list is done.
 */
#include "converter/engine/batch/parallel_runner.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "converter/engine/batch/convert_task.h"
#include "converter/engine/batch/output_claims.h"
#include "converter/engine/output/output_folders.h"
#include "converter/engine/output/unfinished_output.h"
#include "converter/engine/text/clock_text.h"
#include "platform/program_folder.h"
#include "scribe/scribe.h"

namespace engine {
namespace {

// A task's clip length while it is known; 0 until then.
int32_t KnownLength(const CMediaRecord& task) {
    // A negative (unknown) clip length counts as 0.
    return std::max(KnownClipSeconds(task), 0);
}

}  // namespace

int DefaultJobCount() {
    cpu_set_t set;
    // The affinity mask counts only the processors this process may use. hardware_concurrency may
    // return 0, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

// Hands one task's worker calls to the runner. Threads: the task's worker thread.
class ParallelRunner::TaskObserver : public ConversionObserver {
public:
    TaskObserver(ParallelRunner& runner, int number) : runner_(runner), number_(number) {}

    void ShowFileLabel(const TaskLabel& label) override { runner_.OnStarted(number_, label); }
    void ShowProgress(const ProgressFigures& figures) override {
        runner_.OnProgress(number_, figures, figures.filePercent);
    }
    // No times are passed, so the task keeps its last elapsed and remaining figures while its bar
    // goes to full.
    void FileDone() override { runner_.OnProgress(number_, std::nullopt, 100); }
    // Skips publishMutex_, so this may come alongside other observer calls, as the observer's
    // rules allow.
    void ShowNoStreamNotice() override { runner_.observer_.NoStreamNotice(number_); }
    void TaskFinished(TaskStatus) override {}  // OnEnded follows with the whole result

private:
    ParallelRunner& runner_;
    const int number_;
};

ParallelRunner::ParallelRunner(const ConversionPlan& plan, ParallelRunObserver& observer)
    : plan_(plan), observer_(observer) {}

ParallelRunner::~ParallelRunner() {
    // Dropping the callback first keeps a stop of the outside token from reaching a runner being
    // destroyed.
    outsideStop_.reset();
    if (dispatcher_.joinable()) {
        RequestStop();
        // Dispatch returns only after every worker is joined, so this join waits for the whole
        // batch.
        dispatcher_.join();
    }
}

bool ParallelRunner::Start(int jobs, std::function<TaskAdmission(int)> admit,
                           std::stop_token outside) {
    if (started_ || plan_.tasks.empty()) return false;
    started_ = true;
    // Unfinished files of runs that died (killed, power cut) go; those of
    // batches still running stay.
    for (const std::string& path : RemoveAbandonedUnfinished(OutputFolderPath(plan_))) {
        WriteLogLine(("Removed the unfinished file of an ended run: [" + path + "]").c_str());
    }
    // The lease length decides when another run's claim counts as abandoned; FinishWaiting also
    // derives its pause from it.
    state_.claims.SetLease(std::chrono::seconds(plan_.claimLeaseSeconds));
    if (plan_.naming.whenExists == ExistingOutput::kSkip) {
        // Read from the output folder's own clock, so ClaimTaskOutput can compare it with output
        // file stamps.
        state_.startClock = FolderClockNanoseconds(OutputFolderPath(plan_));
    }
    jobs_ = std::max(jobs, 1);
    admit_ = std::move(admit);
    startMs_ = NowMs();
    // Sized before the dispatcher starts; index i holds task number i + 1.
    shares_.assign(plan_.tasks.size(), TaskShare{});
    outcomes_.resize(plan_.tasks.size());
    for (std::size_t i = 0; i < outcomes_.size(); ++i) {
        outcomes_[i].number = static_cast<int>(i) + 1;
    }
    // If `outside` is already stopped, std::stop_callback runs RequestStop right here.
    outsideStop_.emplace(outside, [this] { RequestStop(); });
    // Started last, so the dispatcher sees all the state set above.
    dispatcher_ = std::jthread([this] { Dispatch(); });
    return true;
}

void ParallelRunner::RequestStop() {
    state_.stop.request_stop();
    std::lock_guard lock(mutex_);
    // Notifying under the lock keeps a waiter from missing the wakeup between its check and its
    // wait.
    changed_.notify_all();
}

bool ParallelRunner::StopRequested() const {
    return state_.stop.stop_requested();
}

std::vector<TaskOutcome> ParallelRunner::Outcomes() const {
    std::lock_guard lock(mutex_);
    return outcomes_;
}

BatchStep ParallelRunner::Wait() {
    // The join makes step_ final before it is read.
    if (dispatcher_.joinable()) dispatcher_.join();
    std::lock_guard lock(mutex_);
    return step_;
}

void ParallelRunner::NoteWhatIsKnown() {
    // What is known before the tasks start: the lengths of probed tasks, and
    // the sizes that stand in for the others' lengths.
    for (std::size_t i = 0; i < plan_.tasks.size(); ++i) {
        std::error_code ec;
        // An unreadable file counts as 0 bytes; the size is read outside the lock.
        const auto bytes = std::filesystem::file_size(plan_.tasks[i]->sourcePath, ec);
        const int32_t clip = KnownLength(*plan_.tasks[i]);
        std::lock_guard lock(mutex_);
        shares_[i].bytes = ec ? 0 : bytes;
        shares_[i].clipSeconds = clip;
    }
}

void ParallelRunner::JoinEnded(std::unique_lock<std::mutex>& lock) {
    while (!endedThreads_.empty()) {
        const int number = endedThreads_.back();
        endedThreads_.pop_back();
        // The jthread is moved out and the lock let go during the join, so other workers'
        // callbacks and Outcomes() are not held up meanwhile.
        std::jthread worker = std::move(workers_[number]);
        workers_.erase(number);
        lock.unlock();
        worker.join();
        lock.lock();
    }
}

bool ParallelRunner::WaitForRoom() {
    std::unique_lock lock(mutex_);
    // A stop flag set from outside without RequestStop is seen within 100 ms.
    while (static_cast<int>(workers_.size() - endedThreads_.size()) >= jobs_ && !failedToStart_ &&
           !StopRequested()) {
        changed_.wait_for(lock, std::chrono::milliseconds(100));
        JoinEnded(lock);
    }
    // Also joins leftovers when there was room at once.
    JoinEnded(lock);
    return !failedToStart_ && !StopRequested();
}

ParallelRunner::Admitted ParallelRunner::AdmitAndStart(int number) {
    TaskAdmission admission = admit_ ? admit_(number) : TaskAdmission::Convert();
    // The stop is checked after admit, since admit may take a long time.
    if (admission.verdict == TaskAdmission::Verdict::kStop || StopRequested()) {
        return Admitted::kStop;
    }
    const auto index = static_cast<std::size_t>(number - 1);
    if (admission.verdict == TaskAdmission::Verdict::kReject) {
        {
            std::lock_guard lock(mutex_);
            shares_[index].state = TaskShare::State::kSkipped;
            // A rejected task is marked skipped, so it no longer counts in the figures.
            outcomes_[index] = RejectedOutcome(number, std::move(admission.reason));
        }
        Publish();
        return Admitted::kRejected;
    }
    return ClaimAndStart(number, false);
}

ParallelRunner::Admitted ParallelRunner::ClaimAndStart(int number, bool waited) {
    const auto index = static_cast<std::size_t>(number - 1);
    switch (ClaimTaskOutput(plan_, state_, number, waited)) {
        case ClaimStep::kStart:
            break;
        case ClaimStep::kWait:
            return Admitted::kWaiting;
        case ClaimStep::kByAnotherRun:
            EndedByAnotherRun(number);
            return Admitted::kByAnotherRun;
    }
    // Claimed here, in list order, not by the worker: a later task never
    // takes the name of an earlier one, whichever starts converting first.
    ClaimOutputName(plan_.naming, state_.outputNames, number,
                    OutputTarget(plan_, *plan_.Task(number)));
    std::lock_guard lock(mutex_);
    shares_[index].state = TaskShare::State::kRunning;
    // The entry exists before the worker starts, so OnStarted and OnProgress find it; startOrder
    // orders the figures.
    RunningTask& task = running_[number];
    task.number = number;
    task.startOrder = ++startedCount_;
    // The worker starts under mutex_, so its first callback waits until this call returns.
    workers_[number] = std::jthread([this, number] { RunTask(number); });
    return Admitted::kStarted;
}

void ParallelRunner::Dispatch() {
    NoteWhatIsKnown();
    const int count = static_cast<int>(plan_.tasks.size());
    int next = 1;
    bool stopped = false;
    std::vector<int> waiting;  // held by another run's claim
    // A false WaitForRoom (a stop, or an encoder that failed to start) leaves next <= count.
    for (; next <= count && WaitForRoom(); ++next) {
        const Admitted admitted = AdmitAndStart(next);
        if (admitted == Admitted::kStop) {
            stopped = true;
            break;
        }
        if (admitted == Admitted::kWaiting) waiting.push_back(next);
    }
    // Held tasks are retried only when the whole list was gone through; a false result means a
    // stop.
    if (!stopped && next > count) stopped = !FinishWaiting(std::move(waiting));

    std::unique_lock lock(mutex_);
    while (!workers_.empty()) {
        // The 100 ms limit bounds each wait even without a notify.
        changed_.wait_for(lock, std::chrono::milliseconds(100),
                          [this] { return !endedThreads_.empty(); });
        JoinEnded(lock);
    }
    // Failure to start wins over a stop. next <= count means the list was not finished, which
    // counts as stopped.
    if (failedToStart_) {
        step_ = BatchStep::kFailedToStart;
    } else if (anyStopped_ || stopped || next <= count) {
        step_ = BatchStep::kStopped;
    } else {
        step_ = BatchStep::kCompleted;
    }
    const BatchStep step = step_;
    lock.unlock();

    // Under publishMutex_, BatchFinished comes after every worker's last observer call.
    std::lock_guard publishing(publishMutex_);
    observer_.BatchFinished(step);
}

void ParallelRunner::EndedByAnotherRun(int number) {
    // ClaimTaskOutput set outputPath when it found the file.
    const std::string& output = plan_.Task(number)->outputPath;
    WriteLogLine(("Converted by another run: [" + output + "]").c_str());
    const auto index = static_cast<std::size_t>(number - 1);
    std::lock_guard publishing(publishMutex_);
    const TaskOutcome outcome = ConvertedByAnotherRunOutcome(number, output);
    RunningTask task;
    BatchFigures figures;
    {
        std::lock_guard lock(mutex_);
        shares_[index].state = TaskShare::State::kSkipped;
        outcomes_[index] = outcome;
        task.number = number;
        // A start order is given though the task never ran, so the observer's task is ordered like
        // the others.
        task.startOrder = ++startedCount_;
        task.label = TaskLabel{TaskActivity::kConverting, platform::FileNameOf(output)};
        figures = FiguresLocked();
    }
    observer_.TaskEnded(task, outcome);
    observer_.BatchChanged(figures);
}

bool ParallelRunner::FinishWaiting(std::vector<int> waiting) {
    // Soon at first (the other run's file is often nearly done), then less
    // and less often, so that a long wait does not load a shared folder.
    const auto longest = std::clamp(state_.claims.Lease() / 8, std::chrono::milliseconds(200),
                                    std::chrono::milliseconds(2000));
    // The pause doubles after each round: 50, 100, 200… up to longest.
    std::chrono::milliseconds pause{50};
    while (!waiting.empty()) {
        std::vector<int> still;
        for (const int number : waiting) {
            // Retries still keep to the job count.
            if (!WaitForRoom()) return false;
            if (ClaimAndStart(number, true) == Admitted::kWaiting) still.push_back(number);
        }
        waiting = std::move(still);
        if (waiting.empty()) break;
        std::unique_lock lock(mutex_);
        // Wakes early on a stop.
        changed_.wait_for(lock, pause, [this] { return StopRequested(); });
        if (StopRequested()) return false;
        pause = std::min(pause * 2, longest);
    }
    return true;
}

void ParallelRunner::RunTask(int number) {
    TaskObserver observer(*this, number);
    const TaskResult result = ConvertTaskAt(plan_, state_, number, observer);
    // Published or failed: the output is no longer ours to claim.
    state_.claims.Release(number);
    OnEnded(number, result);
}

BatchFigures ParallelRunner::FiguresLocked() const {
    BatchFigures figures = ComputeBatchFigures(shares_, NowMs() - startMs_);
    // running_ is keyed by number, so the tasks are re-sorted into start order.
    for (const auto& [number, task] : running_) figures.running.push_back(task);
    std::sort(
        figures.running.begin(), figures.running.end(),
        [](const RunningTask& a, const RunningTask& b) { return a.startOrder < b.startOrder; });
    return figures;
}

void ParallelRunner::Publish() {
    std::lock_guard publishing(publishMutex_);
    BatchFigures figures;
    {
        std::lock_guard lock(mutex_);
        figures = FiguresLocked();
    }
    observer_.BatchChanged(figures);
}

void ParallelRunner::OnStarted(int number, const TaskLabel& label) {
    std::lock_guard publishing(publishMutex_);
    RunningTask task;
    BatchFigures figures;
    {
        std::lock_guard lock(mutex_);
        RunningTask& entry = running_[number];
        entry.label = label;
        task = entry;
        figures = FiguresLocked();
    }
    observer_.TaskStarted(task);
    observer_.BatchChanged(figures);
}

void ParallelRunner::OnProgress(int number, const std::optional<ProgressFigures>& times,
                                int filePercent) {
    // The worker sets a task's length from the encoder's report before its
    // first figures; the record is this worker's to read.
    const int32_t clip = KnownLength(*plan_.Task(number));
    {
        std::lock_guard lock(mutex_);
        TaskShare& share = shares_[static_cast<std::size_t>(number - 1)];
        share.clipSeconds = clip;
        RunningTask& task = running_[number];
        if (times) {
            task.elapsedMs = times->elapsedMs;
            task.remainingMs = times->remainingMs;
        }
        // The bar never moves back; a file longer than its known length stops at full.
        if (filePercent >= 0) {
            task.filePercent = std::max(task.filePercent, std::min(filePercent, 100));
        } else if (task.filePercent == 0) {
            task.filePercent = -1;
        }
        share.filePercent = task.filePercent;
    }
    Publish();
}

void ParallelRunner::OnEnded(int number, const TaskResult& result) {
    std::lock_guard publishing(publishMutex_);
    // The record is this worker's to read until it has ended.
    const TaskOutcome outcome = ClassifyOutcome(plan_, number, result);
    RunningTask task;
    BatchFigures figures;
    {
        std::lock_guard lock(mutex_);
        TaskShare& share = shares_[static_cast<std::size_t>(number - 1)];
        share.state = TaskShare::State::kEnded;
        // Records a length that became known only during the run, such as one from the encoder's
        // report.
        if (share.clipSeconds <= 0) {
            share.clipSeconds = KnownLength(*plan_.Task(number));
        }
        task = running_[number];
        running_.erase(number);
        // WaitForRoom and Dispatch read these flags to end the batch.
        if (result.status == TaskStatus::kFailedToStart) failedToStart_ = true;
        if (result.status == TaskStatus::kStopped) anyStopped_ = true;
        outcomes_[static_cast<std::size_t>(number - 1)] = outcome;
        figures = FiguresLocked();
    }
    observer_.TaskEnded(task, outcome);
    observer_.BatchChanged(figures);
    std::lock_guard lock(mutex_);
    // Queued after the observer calls, so the dispatcher joins this worker only once it is done
    // with the observer.
    endedThreads_.push_back(number);
    changed_.notify_all();
}

}  // namespace engine
