// The runner that converts several tasks of a batch at once: its batch
// figures, and whole batches against a stand-in encoder script.

#include "converter/engine/batch/parallel_runner.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "batch_run.h"
#include "engine_test_support.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

using enginetest::FileExists;
using enginetest::InstallFakeCoder;
using State = TaskShare::State;

// Builds a share from state, length, bytes and percent done, in that order. The cases below use
// length 0 where it is unknown, and percent stays 0 for tasks not running.
TaskShare Share(State state, int32_t clip, uint64_t bytes, int percent = 0) {
    return {state, clip, bytes, percent};
}

// Each task weighs one part of count, and a running task adds its percent of that part, capped at
// 100. E.g. one ended and one at 25% of four gives (1 + 0.25) * 100 / 4 = 31.25, shown as 31.
TEST(BatchFigures, EveryTaskCountsTheSameAsInTheProgressWindow) {
    struct Case {
        std::vector<TaskShare> tasks;
        int percent, finished, count;
    };
    // The last case has no tasks at all, and all three figures come out 0.
    const Case cases[] = {
        // One at a time this is (file % / 100 + current - 1) * 100 / count.
        {{Share(State::kRunning, 100, 0, 25), Share(State::kWaiting, 100, 0),
          Share(State::kWaiting, 100, 0), Share(State::kWaiting, 100, 0)},
         6,
         0,
         4},
        {{Share(State::kEnded, 100, 0), Share(State::kRunning, 100, 0, 25),
          Share(State::kWaiting, 100, 0), Share(State::kWaiting, 100, 0)},
         31,
         1,
         4},
        // Two at once, lengths unknown: each still counts a quarter.
        {{Share(State::kRunning, 0, 0, 50), Share(State::kRunning, 0, 0, 50),
          Share(State::kWaiting, 0, 0), Share(State::kWaiting, 0, 0)},
         25,
         0,
         4},
        // A file beyond its known length counts full, never more.
        {{Share(State::kRunning, 10, 0, 130), Share(State::kWaiting, 10, 0)}, 50, 0, 2},
        // Skipped tasks no longer count; unknown progress counts nothing.
        {{Share(State::kSkipped, 0, 0), Share(State::kEnded, 0, 0),
          Share(State::kRunning, 0, 0, -1)},
         50,
         1,
         2},
        {{Share(State::kEnded, 5, 0), Share(State::kEnded, 5, 0)}, 100, 2, 2},
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The second argument is the elapsed time in milliseconds.
        const BatchFigures figures = ComputeBatchFigures(c.tasks, 1000);
        EXPECT_EQ(figures.batchPercent, c.percent) << c.tasks.size();
        EXPECT_EQ(figures.finished, c.finished);
        EXPECT_EQ(figures.count, c.count);
    }
}

// Elapsed time is 10000 ms. 1000 bytes in 10 s makes 3000 bytes take 30 s. 30 s of length in 10 s
// makes 10 s more take 3333 ms. 10 s per 1000 bytes makes a 2000-byte file 20 s long, which takes
// 20000 ms at 10 s of length per 10 s. With nothing done, no rate is known, so the answer is -1.
TEST(BatchFigures, RemainingTimeWeighsTasksByWhatIsKnown) {
    struct Case {
        const char* what;
        std::vector<TaskShare> tasks;
        int64_t remainingMs;
    };
    const Case cases[] = {
        {"no length known: the sizes weigh",
         {Share(State::kEnded, 0, 1000), Share(State::kWaiting, 0, 3000)},
         30000},
        {"lengths known: they weigh, not the sizes",
         {Share(State::kEnded, 30, 1000), Share(State::kWaiting, 10, 9000)},
         3333},
        {"an unknown length is its size at the known seconds per byte",
         {Share(State::kEnded, 10, 1000), Share(State::kWaiting, 0, 2000)},
         20000},
        {"two running halfway: as much again",
         {Share(State::kRunning, 10, 0, 50), Share(State::kRunning, 10, 0, 50)},
         10000},
        {"nothing done yet: unknown", {Share(State::kRunning, 10, 0, 0)}, -1},
        {"skipped work is not waited for",
         {Share(State::kEnded, 10, 0), Share(State::kSkipped, 100, 0)},
         0},
    };
    for (const Case& c : cases) {
        const BatchFigures figures = ComputeBatchFigures(c.tasks, 10000);
        EXPECT_EQ(figures.remainingMs, c.remainingMs) << c.what;
    }
    // The elapsed time in the figures is the second argument given back unchanged.
    EXPECT_EQ(ComputeBatchFigures({Share(State::kRunning, 10, 0, 50)}, 10000).elapsedMs, 10000);
}

// Records what the runner tells, and checks that no two calls overlap.
class RecordingRunObserver : public ParallelRunObserver {
public:
    // Every report passes through Enter and Leave, so two reports at the same time show up as
    // overlapped.
    void TaskStarted(const RunningTask& task) override {
        Enter();
        started.push_back(task.number);
        if (task.startOrder != task.number) outOfOrder = true;  // these tests skip nothing
        Leave();
    }
    void TaskEnded(const RunningTask& task, const TaskOutcome& outcome) override {
        Enter();
        ended.push_back(task.number);
        results[task.number] = outcome.result;
        Leave();
    }
    void BatchChanged(const BatchFigures& figures) override {
        Enter();
        // Keeps the largest number of tasks running at once. The running list must rise by start
        // order, or outOfOrder is set.
        mostRunning = std::max(mostRunning, figures.running.size());
        for (std::size_t i = 1; i < figures.running.size(); ++i) {
            if (figures.running[i - 1].startOrder >= figures.running[i].startOrder) {
                outOfOrder = true;
            }
        }
        last = figures;
        Leave();
    }
    void NoStreamNotice(int) override {}
    void BatchFinished(BatchStep step) override {
        Enter();
        finished.push_back(step);
        Leave();
    }

    // Tests read these fields after Wait has returned.
    std::vector<int> started, ended;
    std::map<int, TaskResult> results;
    std::vector<BatchStep> finished;
    std::size_t mostRunning = 0;
    bool outOfOrder = false;
    bool overlapped = false;
    BatchFigures last;

private:
    // Uses try_lock rather than lock, so a report that finds another still inside marks overlapped
    // instead of waiting.
    void Enter() {
        if (!busy_.try_lock()) overlapped = true;
    }
    void Leave() { busy_.unlock(); }
    std::mutex busy_;
};

// The numbers of the tasks that failed, in list order.
std::vector<int> FailedOf(const std::vector<TaskOutcome>& outcomes) {
    std::vector<int> failed;
    for (const TaskOutcome& outcome : outcomes) {
        // Numbers come from the outcomes themselves, so the list follows outcome order.
        if (outcome.kind == OutcomeKind::kFailed) failed.push_back(outcome.number);
    }
    return failed;
}

class ParallelRunnerTest : public ::testing::Test {
protected:
    // Sources go in the in folder, outputs in out, and the scripts leave their marks in marks.
    void SetUp() override {
        out_ = temp_.Path() + "out";
        std::filesystem::create_directories(out_);
        std::filesystem::create_directories(temp_.Path() + "in");
        std::filesystem::create_directories(temp_.Path() + "marks");
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    // `count` unprobed tasks n1.wav, n2.wav, ... (each a small real file).
    void MakeTasks(int count) {
        // The files are 100, 200, ... bytes, so the tasks differ in size. An empty length leaves
        // each task unprobed.
        for (int i = 1; i <= count; ++i) {
            const std::string path = temp_.Path() + "in/n" + std::to_string(i) + ".wav";
            WriteFile(path, std::string(static_cast<std::size_t>(i) * 100, 'x'));
            records_.push_back(std::make_unique<CMediaRecord>(path, ""));
        }
        std::vector<CMediaRecord*> tasks;
        for (auto& record : records_) tasks.push_back(record.get());
        plan_ = MakeConversionPlan(tasks, out_, enginetest::MakeProfile());
    }

    // A stand-in encoder: `out` is its output path, `name` the source's file name.
    void Coder(const std::string& body) {
        // Each script starts with out set to the last argument, name set to the base name of the
        // third argument, and marks set to the marks folder.
        InstallFakeCoder(temp_.Path(), "for a; do out=$a; done\nname=$(basename \"$3\")\nmarks='" +
                                           temp_.Path() + "marks'\n" + body);
    }

    TempFolder temp_;
    std::string out_;
    std::vector<std::unique_ptr<CMediaRecord>> records_;
    ConversionPlan plan_;
    RecordingRunObserver observer_;
};

TEST_F(ParallelRunnerTest, TwoJobsRunTwoEncodersAtOnceAndEveryTaskEnds) {
    // Each encoder marks that it runs and waits (a while at most) until another
    // one runs beside it: with two jobs every one meets a partner.
    Coder(
        "touch \"$marks/run.$name\"\n"
        "printf '  Duration: 00:00:10.00, start: 0\\n'\n"
        "for i in $(seq 100); do\n"
        "  [ $(ls \"$marks\" | grep -c '^run\\.') -ge 2 ] && { touch \"$marks/met.$name\"; break; "
        "}\n"
        "  sleep 0.1\n"
        "done\n"
        "printf 'size= 1kB time=00:00:05.00 bitrate= 1kbits/s\\r'\n"
        "sleep 0.3\n"
        "case $name in n3*) echo damaged; exit 1;; esac\n"
        "echo data > \"$out\"\n"
        "rm \"$marks/run.$name\"\n");
    // Four tasks with two jobs. The Duration line gives each task a length of 10 s. n3 prints
    // damaged and exits 1 before writing output or removing its run mark.
    MakeTasks(4);
    ParallelRunner runner(plan_, observer_);
    ASSERT_TRUE(runner.Start(2));
    EXPECT_EQ(runner.Wait(), BatchStep::kCompleted);

    // Started in list order (the workers may report their starts the other way round).
    std::sort(observer_.started.begin(), observer_.started.end());
    EXPECT_EQ(observer_.started, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(observer_.ended.size(), 4u);
    EXPECT_EQ(observer_.finished, std::vector<BatchStep>{BatchStep::kCompleted});
    EXPECT_FALSE(observer_.overlapped);
    EXPECT_FALSE(observer_.outOfOrder);
    // Never more than two tasks ran at once, and at some point two did.
    EXPECT_EQ(observer_.mostRunning, 2u);
    EXPECT_TRUE(FileExists(temp_.Path() + "marks/met.n1.wav"));
    EXPECT_TRUE(FileExists(temp_.Path() + "marks/met.n2.wav"));
    EXPECT_EQ(FailedOf(runner.Outcomes()), std::vector<int>{3});
    EXPECT_EQ(observer_.results[3].status, TaskStatus::kEncoderFailed);
    for (int n : {1, 2, 4}) {
        EXPECT_EQ(observer_.results[n].status, TaskStatus::kDone) << n;
        EXPECT_TRUE(FileExists(out_ + "/n" + std::to_string(n) + ".mp3")) << n;
        // The unprobed task took its length from the encoder's report.
        EXPECT_EQ(records_[static_cast<std::size_t>(n - 1)]->duration, "00:00:10") << n;
    }
    // The last figures show all four tasks finished, the failed one included, with none still
    // running.
    EXPECT_EQ(observer_.last.batchPercent, 100);
    EXPECT_EQ(observer_.last.finished, 4);
    EXPECT_TRUE(observer_.last.running.empty());
}

TEST_F(ParallelRunnerTest, OneJobKeepsTheBatchOrder) {
    // Each encoder fails when another one is still marked as running.
    Coder(
        "[ -n \"$(ls \"$marks\")\" ] && exit 1\n"
        "touch \"$marks/run.$name\"\n"
        "sleep 0.2\n"
        "echo data > \"$out\"\n"
        "rm \"$marks/run.$name\"\n");
    // The script exits 1 if anything is in marks, so an encoder starting beside another would
    // fail. With one job none does, and starts and ends keep list order.
    MakeTasks(3);
    ParallelRunner runner(plan_, observer_);
    ASSERT_TRUE(runner.Start(1));
    EXPECT_EQ(runner.Wait(), BatchStep::kCompleted);
    EXPECT_EQ(observer_.started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(observer_.ended, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(observer_.mostRunning, 1u);
    EXPECT_TRUE(FailedOf(runner.Outcomes()).empty());
}

TEST_F(ParallelRunnerTest, StopEndsEveryRunningEncoderAndStartsNothingMore) {
    Coder(
        "echo partial > \"$out\"\n"
        "echo $$ > \"$marks/pid.$name\"\n"
        "sleep 60\n");
    // Each script writes part of an output, records its shell's process id, then sleeps a minute,
    // so only a stop ends it.
    MakeTasks(3);
    ParallelRunner runner(plan_, observer_);
    ASSERT_TRUE(runner.Start(2));
    // Waits up to 20 s for both first encoders to record their ids before asking for the stop.
    for (int i = 0; i < 2000 && !(FileExists(temp_.Path() + "marks/pid.n1.wav") &&
                                  FileExists(temp_.Path() + "marks/pid.n2.wav"));
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    runner.RequestStop();
    EXPECT_EQ(runner.Wait(), BatchStep::kStopped);
    std::sort(observer_.started.begin(), observer_.started.end());
    // Task 3 never started after the stop.
    EXPECT_EQ(observer_.started, (std::vector<int>{1, 2}));
    EXPECT_EQ(observer_.results[1].status, TaskStatus::kStopped);
    EXPECT_EQ(observer_.results[2].status, TaskStatus::kStopped);
    // The partial outputs were removed from out.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_), {}), 0);
    for (const char* name : {"pid.n1.wav", "pid.n2.wav"}) {
        pid_t pid = 0;
        std::ifstream(temp_.Path() + "marks/" + name) >> pid;
        // kill with signal 0 only checks whether a process with that id can be signalled. A
        // nonzero answer means none is there.
        ASSERT_GT(pid, 0);
        // The stopped encoder has been reaped: no process of its id is left.
        EXPECT_NE(kill(pid, 0), 0) << name;
    }
}

// Asks for a stop from the report that task `number` ended: a user's stop that
// comes just as that task finishes.
class StopWhenEnded : public enginetest::RunRecorder {
public:
    explicit StopWhenEnded(int number) : number_(number) {}
    // Records the end first, then asks for the stop from inside the report of that task's end.
    void TaskEnded(const RunningTask& task, const TaskOutcome& outcome) override {
        RunRecorder::TaskEnded(task, outcome);
        if (task.number == number_) runner->RequestStop();
    }

    ParallelRunner* runner = nullptr;  // set before the batch starts

private:
    const int number_;
};

TEST_F(ParallelRunnerTest, AStopJustAfterATaskEndedStartsNothingMore) {
    Coder("echo data > \"$out\"\n");
    MakeTasks(3);
    const struct {
        int stopAfter;
        BatchStep step;
        std::size_t ended;
    } cases[] = {
        {1, BatchStep::kStopped, 1},
        {3, BatchStep::kCompleted, 3},  // after the last task a stop changes nothing
    };
    // With one job the tasks run in order. A stop after task 1 leaves only task 1 done and the
    // batch stopped, while a stop after task 3 leaves the batch completed.
    for (const auto& c : cases) {
        StopWhenEnded recorder(c.stopAfter);
        ParallelRunner runner(plan_, recorder);
        recorder.runner = &runner;
        ASSERT_TRUE(runner.Start(1));
        EXPECT_EQ(runner.Wait(), c.step) << c.stopAfter;
        EXPECT_EQ(recorder.Statuses(), std::vector<TaskStatus>(c.ended, TaskStatus::kDone))
            << c.stopAfter;
    }
}

// No tasks were made, so Start refuses and Wait still answers kCompleted. No batch finish is
// reported.
TEST_F(ParallelRunnerTest, AnEmptyPlanDoesNotStart) {
    ParallelRunner runner(plan_, observer_);
    EXPECT_FALSE(runner.Start(1));
    EXPECT_EQ(runner.Wait(), BatchStep::kCompleted);
    EXPECT_TRUE(observer_.finished.empty());
}

TEST_F(ParallelRunnerTest, AdmissionSkipsAndStops) {
    Coder("echo data > \"$out\"\n");
    MakeTasks(4);
    ParallelRunner runner(plan_, observer_);
    // Admission is asked per task number. Task 2 is rejected and skipped, and task 4 stops the
    // batch before it runs. So only 1 and 3 are converted, and the count drops to 3.
    ASSERT_TRUE(runner.Start(2, [](int number) {
        if (number == 2) return TaskAdmission::Reject("not this one");
        if (number == 4) return TaskAdmission::Stop();
        return TaskAdmission::Convert();
    }));
    EXPECT_EQ(runner.Wait(), BatchStep::kStopped);
    EXPECT_EQ(observer_.results.size(), 2u);
    EXPECT_EQ(observer_.last.count, 3);  // the skipped task no longer counts
    EXPECT_TRUE(FileExists(out_ + "/n1.mp3"));
    EXPECT_FALSE(FileExists(out_ + "/n2.mp3"));
    EXPECT_TRUE(FileExists(out_ + "/n3.mp3"));
    EXPECT_FALSE(FileExists(out_ + "/n4.mp3"));
}

// Only the first task is tried. The batch ends at once, and tasks 2 and 3 get no result.
TEST_F(ParallelRunnerTest, EncoderThatCannotStartEndsTheBatch) {
    platform::SetProgramFolder(temp_.Path());  // no codecs/coder there
    MakeTasks(3);
    ParallelRunner runner(plan_, observer_);
    ASSERT_TRUE(runner.Start(1));
    EXPECT_EQ(runner.Wait(), BatchStep::kFailedToStart);
    EXPECT_EQ(observer_.results.size(), 1u);
    EXPECT_EQ(observer_.results[1].status, TaskStatus::kFailedToStart);
}

TEST_F(ParallelRunnerTest, UnreadableInputIsToldWithTheProbesWords) {
    // The script prints the message a missing input gives and exits 1. The result keeps the
    // encoder failure and also classes the input error from those words.
    Coder("echo \"$3: No such file or directory\"\nexit 1\n");
    MakeTasks(1);
    ParallelRunner runner(plan_, observer_);
    ASSERT_TRUE(runner.Start(2));
    EXPECT_EQ(runner.Wait(), BatchStep::kCompleted);
    EXPECT_EQ(observer_.results[1].status, TaskStatus::kEncoderFailed);
    EXPECT_EQ(observer_.results[1].inputError, ProbeVerdict::kNoSuchFile);
}

TEST_F(ParallelRunnerTest, SameOutputNamesFollowTheListOrderWhateverFinishesFirst) {
    // Rows 1 and 3 make the same output name; row 1's encoder finishes last.
    Coder(
        "case $3 in */slow/*) for i in $(seq 200); do [ -e \"$marks/fast.done\" ] && break; "
        "sleep 0.05; done; echo first > \"$out\";;\n"
        "  *) echo later > \"$out\"; case $3 in */fast/*) touch \"$marks/fast.done\";; esac;;\n"
        "esac\n");
    // Rows 1 and 3 both have the file name tone.wav, in different folders, so both want
    // out/tone.mp3. Row 1 waits up to 10 s for row 3's mark.
    for (const char* path : {"in/slow/tone.wav", "in/other.wav", "in/fast/tone.wav"}) {
        std::filesystem::create_directories(
            std::filesystem::path(temp_.Path() + path).parent_path());
        WriteFile(temp_.Path() + path, "x");
        records_.push_back(std::make_unique<CMediaRecord>(temp_.Path() + path, ""));
    }
    plan_ = MakeConversionPlan({records_[0].get(), records_[1].get(), records_[2].get()}, out_,
                               enginetest::MakeProfile());
    ParallelRunner runner(plan_, observer_);
    ASSERT_TRUE(runner.Start(3));
    EXPECT_EQ(runner.Wait(), BatchStep::kCompleted);
    // The mark shows row 3's script ran to its end.
    ASSERT_TRUE(FileExists(temp_.Path() + "marks/fast.done"));
    // Names follow the list, so row 1 gets tone.mp3 even though it finished last.
    EXPECT_EQ(records_[0]->outputPath, out_ + "/tone.mp3");
    EXPECT_EQ(records_[2]->outputPath, out_ + "/tone(1).mp3");
    EXPECT_EQ(ReadFile(out_ + "/tone.mp3"), "first\n");
    EXPECT_EQ(ReadFile(out_ + "/tone(1).mp3"), "later\n");
}

TEST(OutputNameClaims, NamesSkipFilesOnDiskAndOtherTasksClaims) {
    TempFolder temp;
    const std::string wanted = temp.Path() + "a.mp3";
    WriteFile(temp.Path() + "a(1).mp3", "theirs");
    OutputNameClaims names;
    // Task 1 asks first and gets a.mp3, which is free on disk and unclaimed. Task 2 then passes
    // a.mp3 (held by task 1) and a(1).mp3 (on disk).
    EXPECT_EQ(names.Claim(1, wanted), temp.Path() + "a.mp3");
    EXPECT_EQ(names.Claim(2, wanted), temp.Path() + "a(2).mp3");  // a(1) is on disk
    EXPECT_EQ(names.Claim(1, wanted), temp.Path() + "a.mp3");     // a task keeps its claim
    // Something else took task 1's name meanwhile: the next name nobody holds.
    WriteFile(temp.Path() + "a.mp3", "theirs");
    // a(1).mp3 is on disk and a(2).mp3 is held by task 2, so task 1 moves on to a(3).mp3. Task 2's
    // claim is still free on disk, so it stays.
    EXPECT_EQ(names.NameToPublish(1, wanted), temp.Path() + "a(3).mp3");
    EXPECT_EQ(names.NameToPublish(2, wanted), temp.Path() + "a(2).mp3");
    // An ended task's name is free again for a later one.
    names.Release(2);
    // a.mp3 and a(1).mp3 are both on disk, so the first free name is the released a(2).mp3.
    EXPECT_EQ(names.Claim(4, wanted), temp.Path() + "a(2).mp3");
}

}  // namespace
}  // namespace engine
