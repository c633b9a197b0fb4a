#include "converter/engine/batch/parallel_runner.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/output/output_folders.h"
#include "converter/engine/text/clock_text.h"

namespace engine {
namespace {

bool TakesPart(const TaskShare& task) {
    return task.state != TaskShare::State::kSkipped;
}

// What share of its own work a task has done, 0..1.
double DoneFraction(const TaskShare& task) {
    if (task.state == TaskShare::State::kEnded) return 1;
    if (task.state != TaskShare::State::kRunning) return 0;
    return std::clamp(task.filePercent, 0, 100) / 100.0;
}

// A task's clip length while it is known; 0 until then.
int32_t KnownLength(const CMediaRecord& task) {
    return std::max(KnownClipSeconds(task), 0);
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
    std::string remainingText = "--:--:--";
    if (done > 0 && elapsedMs > 0) {
        const double remaining =
            std::clamp(std::trunc(elapsedMs * (total - done) / done), 0.0, 4294967295.0);
        figures.remainingMs = static_cast<int64_t>(remaining);
        remainingText = FormatClock(static_cast<uint32_t>(figures.remainingMs));
    }
    figures.timeText =
        "Elapsed time: " + FormatClock(elapsedMs) + " / Remaining time: " + remainingText;
    return figures;
}

int DefaultJobCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

// Hands one task's worker calls to the runner. Threads: the task's worker thread.
class ParallelRunner::TaskObserver : public ConversionObserver {
public:
    TaskObserver(ParallelRunner& runner, int number) : runner_(runner), number_(number) {}

    void ShowFileLabel(const std::string& label) override { runner_.OnStarted(number_, label); }
    void ShowProgress(const std::string& timeText, int filePercent, int) override {
        runner_.OnProgress(number_, timeText, filePercent);
    }
    void FileDone() override { runner_.OnProgress(number_, "", 100); }
    void ShowNoStreamNotice(const std::string& text, const std::string& caption) override {
        runner_.observer_.NoStreamNotice(number_, text, caption);
    }
    void TaskFinished(TaskStatus) override {}  // OnEnded follows with the whole result

private:
    ParallelRunner& runner_;
    const int number_;
};

ParallelRunner::ParallelRunner(ConversionJob& job, ParallelRunObserver& observer)
    : job_(job), observer_(observer) {}

ParallelRunner::~ParallelRunner() {
    if (dispatcher_.joinable()) {
        RequestStop();
        dispatcher_.join();
    }
}

bool ParallelRunner::Start(int jobs, std::function<TaskAdmission(int)> admit) {
    if (dispatcher_.joinable() || !BeginBatch(job_)) return false;
    jobs_ = std::max(jobs, 1);
    admit_ = std::move(admit);
    startMs_ = NowMs();
    shares_.assign(job_.tasks.size(), TaskShare{});
    dispatcher_ = std::thread([this] { Dispatch(); });
    return true;
}

void ParallelRunner::RequestStop() {
    job_.stopRequested = true;
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

BatchStep ParallelRunner::Wait() {
    if (dispatcher_.joinable()) dispatcher_.join();
    std::lock_guard lock(mutex_);
    return step_;
}

void ParallelRunner::Dispatch() {
    // What is known before the tasks start: the lengths of probed tasks, and
    // the sizes that stand in for the others' lengths.
    for (std::size_t i = 0; i < job_.tasks.size(); ++i) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(job_.tasks[i]->sourcePath, ec);
        const int32_t clip = KnownLength(*job_.tasks[i]);
        std::lock_guard lock(mutex_);
        shares_[i].bytes = ec ? 0 : bytes;
        shares_[i].clipSeconds = clip;
    }

    auto joinEnded = [this](std::unique_lock<std::mutex>& lock) {
        while (!endedThreads_.empty()) {
            const int number = endedThreads_.back();
            endedThreads_.pop_back();
            std::thread worker = std::move(workers_[number]);
            workers_.erase(number);
            lock.unlock();
            worker.join();
            lock.lock();
        }
    };

    const int count = static_cast<int>(job_.tasks.size());
    int next = 1;
    bool stopped = false;
    for (; next <= count; ++next) {
        {
            std::unique_lock lock(mutex_);
            // A stop flag set from outside without RequestStop is seen within 100 ms.
            while (static_cast<int>(workers_.size() - endedThreads_.size()) >= jobs_ &&
                   !failedToStart_ && !job_.stopRequested) {
                changed_.wait_for(lock, std::chrono::milliseconds(100));
                joinEnded(lock);
            }
            joinEnded(lock);
            if (failedToStart_ || job_.stopRequested) break;
        }
        const TaskAdmission admission = admit_ ? admit_(next) : TaskAdmission::kConvert;
        if (admission == TaskAdmission::kStop || job_.stopRequested) {
            stopped = true;
            break;
        }
        if (admission == TaskAdmission::kSkip) {
            {
                std::lock_guard lock(mutex_);
                shares_[static_cast<std::size_t>(next - 1)].state = TaskShare::State::kSkipped;
            }
            Publish();
            continue;
        }
        // Claimed here, in list order, not by the worker: a later task never
        // takes the name of an earlier one, whichever starts converting first.
        ClaimOutputName(job_, next,
                        OutputTarget(job_, *job_.tasks[static_cast<std::size_t>(next - 1)]));
        std::lock_guard lock(mutex_);
        shares_[static_cast<std::size_t>(next - 1)].state = TaskShare::State::kRunning;
        RunningTask& task = running_[next];
        task.number = next;
        task.startOrder = ++startedCount_;
        job_.current = next;
        workers_[next] = std::thread([this, next] { RunTask(next); });
    }

    std::unique_lock lock(mutex_);
    while (!workers_.empty()) {
        changed_.wait_for(lock, std::chrono::milliseconds(100),
                          [this] { return !endedThreads_.empty(); });
        joinEnded(lock);
    }
    std::sort(job_.failedTasks.begin(), job_.failedTasks.end());
    if (failedToStart_) {
        step_ = BatchStep::kFailedToStart;
    } else if (anyStopped_ || stopped || next <= count) {
        step_ = BatchStep::kStopped;
    } else {
        step_ = BatchStep::kCompleted;
    }
    const BatchStep step = step_;
    lock.unlock();

    std::lock_guard publishing(publishMutex_);
    observer_.BatchFinished(step);
}

void ParallelRunner::RunTask(int number) {
    TaskObserver observer(*this, number);
    const TaskResult result = ConvertTaskAt(job_, number, observer);
    OnEnded(number, result);
}

BatchFigures ParallelRunner::FiguresLocked() const {
    BatchFigures figures = ComputeBatchFigures(shares_, NowMs() - startMs_);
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

void ParallelRunner::OnStarted(int number, const std::string& label) {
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

void ParallelRunner::OnProgress(int number, const std::string& timeText, int filePercent) {
    // The worker sets a task's length from the encoder's report before its
    // first figures; the record is this worker's to read.
    const int32_t clip = KnownLength(*job_.tasks[static_cast<std::size_t>(number - 1)]);
    {
        std::lock_guard lock(mutex_);
        TaskShare& share = shares_[static_cast<std::size_t>(number - 1)];
        share.clipSeconds = clip;
        RunningTask& task = running_[number];
        if (!timeText.empty()) task.timeText = timeText;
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
    RunningTask task;
    BatchFigures figures;
    {
        std::lock_guard lock(mutex_);
        TaskShare& share = shares_[static_cast<std::size_t>(number - 1)];
        share.state = TaskShare::State::kEnded;
        if (share.clipSeconds <= 0) {
            share.clipSeconds = KnownLength(*job_.tasks[static_cast<std::size_t>(number - 1)]);
        }
        task = running_[number];
        running_.erase(number);
        switch (result.status) {
            case TaskStatus::kFailedToStart:
                failedToStart_ = true;
                break;
            case TaskStatus::kStopped:
                anyStopped_ = true;
                break;
            case TaskStatus::kEncoderFailed:
                job_.failedTasks.push_back(number);
                break;
            case TaskStatus::kDone:
                break;
        }
        figures = FiguresLocked();
    }
    observer_.TaskEnded(task, result);
    observer_.BatchChanged(figures);
    std::lock_guard lock(mutex_);
    endedThreads_.push_back(number);
    changed_.notify_all();
}

}  // namespace engine
