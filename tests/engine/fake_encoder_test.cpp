// The worker and the probe against a stand-in encoder: a shell script placed as
// codecs/coder of a temporary program folder. It shows on demand what the real
// encoder does only now and then: silence, a line split across two writes, a
// failure, a hang, a missing stream. Batches run through the runner with one
// job, as the front ends run them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <thread>

#include "batch_run.h"
#include "converter/engine/batch/convert_task.h"
#include "converter/engine/probe/media_probe.h"
#include "engine_test_support.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

using enginetest::BatchRun;
using enginetest::FileExists;
using enginetest::InstallFakeCoder;
using enginetest::ProcessGone;
using enginetest::ReadLog;
using enginetest::RecordingObserver;
using enginetest::RunOneJob;
using enginetest::RunRecorder;

// Script lines: `out` is the last argument (the output path), every argument is
// written to args.txt one per line.
std::string Script(const std::string& folder, const std::string& body) {
    return "for a; do out=$a; done\n"
           "for a; do printf '%s\\n' \"$a\"; done > '" +
           folder + "args.txt'\n" + body;
}

class FakeEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        outputFolder_ = temp_.Path() + "out";
        std::filesystem::create_directories(outputFolder_);
        source_.sourcePath = temp_.Path() + "in/a.wav";
        source_.title = "a";
        plan_ = MakeConversionPlan({&source_}, outputFolder_, enginetest::MakeProfile());
        std::filesystem::create_directories(temp_.Path() + "in");
        WriteFile(source_.sourcePath, "a source");
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    void Coder(const std::string& body) {
        InstallFakeCoder(temp_.Path(), Script(temp_.Path(), body));
    }
    std::string Output() const { return outputFolder_ + "/a.mp3"; }
    // Runs the plan through the runner; the result of the task that ended last.
    TaskResult Convert(RunRecorder& recorder) {
        RunOneJob(plan_, recorder);
        const std::vector<TaskResult> results = recorder.Results();
        if (results.empty()) {
            ADD_FAILURE() << "no task ended";
            return {};
        }
        return results.back();
    }
    TaskResult Convert() { return Convert(recorder_); }
    std::vector<std::string> Args() const {
        std::vector<std::string> args;
        std::ifstream in(temp_.Path() + "args.txt");
        for (std::string line; std::getline(in, line);) args.push_back(line);
        return args;
    }

    TempFolder temp_;
    std::string outputFolder_;
    CMediaRecord source_{"", "00:00:04"};
    ConversionPlan plan_;
    RecordingObserver observer_;  // the worker's own reports, when it is called directly
    RunRecorder recorder_;        // what the runner tells a front end
};

// The worker's own reports, called directly: the runner merges them into the
// batch's figures and would hide a lost last position behind the full bar.
TEST_F(FakeEncoderTest, SilenceThenProgressThenDone) {
    Coder(
        "sleep 0.3\n"
        "printf 'Input #0, wav\\n  Duration: 00:00:04.00, bitrate: 1 kb/s\\n'\n"
        "printf 'size=       1kB time=00:00:01.00 bitrate=  1.0kbits/s speed=1x    \\r'\n"
        "sleep 0.3\n"
        "printf 'size=       2kB time=00:00:02.00 bitrate=  1.0kbits/s speed=1x    \\r'\n"
        "printf 'size=N/A time=N/A bitrate=N/A speed=N/A\\r'\n"
        "echo data > \"$out\"\n"
        "printf 'size=       4kB time=00:00:04.00 bitrate=  1.0kbits/s speed=1x    \\r\\n'\n");
    BatchState state;
    const TaskResult result = ConvertTaskAt(plan_, state, 1, observer_);
    EXPECT_EQ(result.status, TaskStatus::kDone);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(source_.outputPath, Output());
    EXPECT_EQ(ReadFile(Output()), "data\n");

    const auto calls = observer_.Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "label");
    EXPECT_EQ(calls[calls.size() - 2], "done");
    EXPECT_EQ(calls.back(), "finished");
    EXPECT_EQ(observer_.Statuses(), std::vector<TaskStatus>{TaskStatus::kDone});
    ASSERT_EQ(observer_.Labels().size(), 1u);
    EXPECT_TRUE(observer_.Labels()[0].ends_with(" a.mp3")) << observer_.Labels()[0];
    // Updates may be merged, but they only go forward and the last position is never lost.
    const auto progresses = observer_.Progresses();
    ASSERT_FALSE(progresses.empty());
    for (std::size_t i = 1; i < progresses.size(); ++i) {
        EXPECT_GT(progresses[i].filePercent, progresses[i - 1].filePercent);
    }
    EXPECT_EQ(progresses.back().filePercent, 100);
    EXPECT_EQ(progresses.back().batchPercent, 100);

    // The encoder writes into the worker's own hidden file, which it may overwrite.
    std::vector<std::string> args = Args();
    ASSERT_EQ(args.size(), 40u);
    EXPECT_TRUE(args.back().starts_with(outputFolder_ + "/.quillon-unfinished-")) << args.back();
    EXPECT_TRUE(args.back().ends_with("-a.mp3")) << args.back();
    args.resize(19);  // the tag words follow
    EXPECT_EQ(args, (std::vector<std::string>{"-y", "-i", source_.sourcePath, "-map", "0:a:0?",
                                              "-map", "0:v?", "-map", "-0:V?", "-c:v", "copy",
                                              "-disposition:v", "attached_pic", "-ar", "44100",
                                              "-ac", "2", "-ab", "128000"}));
    EXPECT_EQ(enginetest::FilesIn(outputFolder_), std::vector<std::string>{"a.mp3"});

    const std::string log = ReadLog(temp_.Path());
    EXPECT_NE(log.find("Start converting file: [" + source_.sourcePath + "]\n"), std::string::npos);
    EXPECT_NE(log.find("\n\nRun FFmpeg\n\n\"" + temp_.Path() + "codecs/coder\" -i \"" +
                       source_.sourcePath +
                       "\" -map 0:a:0? -map 0:v? -map -0:V? -c:v copy "
                       "-disposition:v attached_pic -ar 44100"),
              std::string::npos);
    EXPECT_NE(log.find("Complete converting file: [" + source_.sourcePath +
                       "], Status = 1, Conversion Time = 00:00:0"),
              std::string::npos);
}

TEST_F(FakeEncoderTest, TimeFieldSplitAcrossTwoWritesIsRead) {
    Coder(
        "printf 'size=       3kB ti'\n"
        "sleep 0.3\n"
        "printf 'me=00:00:03.00 bitrate=  1.0kbits/s speed=1x    \\r'\n"
        "sleep 0.3\n"
        "echo data > \"$out\"\n");
    EXPECT_EQ(Convert().status, TaskStatus::kDone);
    // The bar shows the encoder's 3 s of 4, then full when the task is done.
    std::vector<int> bar;
    for (const RunRecorder::Progress& progress : recorder_.Progresses()) {
        bar.push_back(progress.filePercent);
    }
    EXPECT_EQ(bar, (std::vector<int>{75, 100}));
}

TEST_F(FakeEncoderTest, FailingEncoderIsNotDoneAndLeavesNoPartialOutput) {
    Coder(
        "echo partial > \"$out\"\n"
        "echo 'a.wav: Invalid data found when processing input'\n"
        "echo 'Conversion failed!'\n"
        "exit 1\n");
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kEncoderFailed);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.lastEncoderLine, "a.wav: Invalid data found when processing input");
    EXPECT_EQ(enginetest::FilesIn(outputFolder_), std::vector<std::string>{});
    EXPECT_EQ(recorder_.Calls(), (std::vector<std::string>{"started", "ended", "finished"}));
    EXPECT_EQ(recorder_.Statuses(), std::vector<TaskStatus>{TaskStatus::kEncoderFailed});
    const std::string log = ReadLog(temp_.Path());
    EXPECT_NE(log.find("Status = 3, Conversion Time = "), std::string::npos);
    EXPECT_NE(log.find("Encoder failed: exit code = 1, a.wav: Invalid data"), std::string::npos);
}

TEST_F(FakeEncoderTest, WhatHappenedAroundTheEncoderIsTheCause) {
    // The encoder's last statistics say nothing about why it ended.
    const std::string stats =
        "echo 'size=    4688kB time=00:00:02.00 bitrate= 1kbits/s'\n"
        "echo 'video:0kB audio:4688kB subtitle:0kB global headers:0kB muxing overhead: 0.01%'\n";
    struct Case {
        const char* what;
        std::string body;
        FailureCause cause;
        const char* logged;
    };
    const Case cases[] = {
        {"killed", "echo x > \"$out\"\n" + stats + "kill -9 $$\n", FailureCause::kEncoderKilled,
         "the encoder was stopped by signal 9"},
        {"output folder removed", "echo x > \"$out\"\n" + stats + "rm -rf \"${out%/*}\"\n",
         FailureCause::kOutputFolderGone, "the output folder no longer exists"},
        {"source removed",
         "echo x > \"$out\"\n" + stats + "rm -f \"${3#file:}\"\necho \"$3: I/O error\"\nexit 1\n",
         FailureCause::kSourceGone, "the source file no longer exists"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(outputFolder_);
        WriteFile(source_.sourcePath, "a source");
        Coder(c.body);
        const TaskResult result = Convert();
        EXPECT_EQ(result.status, TaskStatus::kEncoderFailed) << c.what;
        EXPECT_EQ(result.cause, c.cause) << c.what;
        EXPECT_FALSE(result.inputError) << c.what;
        // The encoder's own last lines stay in the details and the log.
        ASSERT_FALSE(result.lastEncoderLines.empty()) << c.what;
        EXPECT_NE(std::find(result.lastEncoderLines.begin(), result.lastEncoderLines.end(),
                            "size=    4688kB time=00:00:02.00 bitrate= 1kbits/s"),
                  result.lastEncoderLines.end())
            << c.what;
        const std::string log = ReadLog(temp_.Path());
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what;
        EXPECT_NE(log.find("Encoder: video:0kB audio:4688kB"), std::string::npos) << c.what;
        if (std::filesystem::exists(outputFolder_)) {
            EXPECT_EQ(enginetest::FilesIn(outputFolder_), std::vector<std::string>{}) << c.what;
        }
    }
}

TEST_F(FakeEncoderTest, AFinishedFileThatCannotGetItsNameSaysWhyEvenWhenTheSourceWentSince) {
    // A title longer than a file name may be: the rename fails, not the encoder.
    source_.title = std::string(300, 't');
    Coder("echo x > \"$out\"\nrm -f \"${3#file:}\"\nexit 0\n");
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kEncoderFailed);
    EXPECT_EQ(result.cause, FailureCause::kCannotNameOutput);
    EXPECT_EQ(result.causeDetail.systemError, std::strerror(ENAMETOOLONG));
    EXPECT_EQ(enginetest::FilesIn(outputFolder_), std::vector<std::string>{});
}

TEST_F(FakeEncoderTest, SuccessWithoutOutputFileIsAFailure) {
    Coder("exit 0\n");
    EXPECT_EQ(Convert().status, TaskStatus::kEncoderFailed);
}

TEST_F(FakeEncoderTest, StopEndsASilentEncoderAndEverythingItStarted) {
    const std::string pids = temp_.Path() + "pids";
    Coder(
        "echo partial > \"$out\"\n"
        "sleep 60 &\n"
        "echo $$ $! > '" +
        pids + ".tmp'; mv '" + pids + ".tmp' '" + pids +
        "'\n"
        "wait\n");
    const BatchRun run = RunOneJob(plan_, recorder_, [&](ParallelRunner& runner) {
        for (int i = 0; i < 2000 && !FileExists(pids); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        runner.RequestStop();
    });
    ASSERT_TRUE(FileExists(pids));

    EXPECT_EQ(run.step, BatchStep::kStopped);
    EXPECT_EQ(recorder_.Statuses(), std::vector<TaskStatus>{TaskStatus::kStopped});
    EXPECT_EQ(enginetest::FilesIn(outputFolder_), std::vector<std::string>{});
    pid_t shell = 0, sleeper = 0;
    std::ifstream(pids) >> shell >> sleeper;
    ASSERT_GT(shell, 0);
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(ProcessGone(shell));
    EXPECT_TRUE(ProcessGone(sleeper));
    EXPECT_NE(ReadLog(temp_.Path()).find("Status = 2"), std::string::npos);
}

// Creates a file at the output path just before the encoder starts, as another
// program might.
class IntruderRecorder : public RunRecorder {
public:
    explicit IntruderRecorder(std::string path) : path_(std::move(path)) {}
    void TaskStarted(const RunningTask& task) override {
        WriteFile(path_, "not yours");
        RunRecorder::TaskStarted(task);
    }

private:
    std::string path_;
};

TEST_F(FakeEncoderTest, FileThatAppearsUnderTheOutputNameIsNeverTouched) {
    // Another program takes the name before the encoder starts, or while it
    // runs: ours gets the next name, theirs stays as it is.
    Coder(
        "(set -C; echo theirs > \"$(dirname \"$out\")/a.mp3\")\n"
        "echo data > \"$out\"\n");
    EXPECT_EQ(Convert().status, TaskStatus::kDone);
    EXPECT_EQ(ReadFile(Output()), "theirs\n");
    EXPECT_EQ(source_.outputPath, outputFolder_ + "/a(1).mp3");
    EXPECT_EQ(ReadFile(source_.outputPath), "data\n");
    EXPECT_NE(ReadLog(temp_.Path()).find("Output file: [" + source_.outputPath + "]"),
              std::string::npos);

    IntruderRecorder early(outputFolder_ + "/a(2).mp3");  // the name planned at the start
    EXPECT_EQ(Convert(early).status, TaskStatus::kDone);
    EXPECT_EQ(ReadFile(outputFolder_ + "/a(2).mp3"), "not yours");
    EXPECT_EQ(source_.outputPath, outputFolder_ + "/a(3).mp3");

    // A failure removes only the worker's own unfinished file.
    Coder(
        "(set -C; echo theirs > \"$(dirname \"$out\")/a(4).mp3\")\n"
        "echo partial > \"$out\"; exit 1\n");
    EXPECT_EQ(Convert().status, TaskStatus::kEncoderFailed);
    EXPECT_EQ(enginetest::FilesIn(outputFolder_),
              (std::vector<std::string>{"a(1).mp3", "a(2).mp3", "a(3).mp3", "a(4).mp3", "a.mp3"}));
    EXPECT_EQ(ReadFile(outputFolder_ + "/a(4).mp3"), "theirs\n");
}

TEST_F(FakeEncoderTest, NonRegularFilesNeverReachTheEncoder) {
    Coder("echo data > \"$out\"\n");
    const std::string fifo = temp_.Path() + "in/pipe.wav";
    std::filesystem::create_directories(temp_.Path() + "in/folder.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {fifo, temp_.Path() + "in/folder.wav", std::string("/dev/zero")}) {
        EXPECT_EQ(ProbeMediaFully(path).verdict, ProbeVerdict::kNotRegularFile) << path;
        EXPECT_EQ(ProbeMediaExternally(path).verdict, ProbeVerdict::kNotRegularFile) << path;
        source_.sourcePath = path;
        const TaskResult result = Convert();
        EXPECT_EQ(result.status, TaskStatus::kEncoderFailed) << path;
        EXPECT_EQ(result.inputError, ProbeVerdict::kNotRegularFile) << path;
        EXPECT_EQ(result.cause, FailureCause::kNotRegularFile) << path;
    }
    EXPECT_FALSE(FileExists(temp_.Path() + "args.txt"));
    EXPECT_EQ(enginetest::FilesIn(outputFolder_), std::vector<std::string>{});
}

TEST_F(FakeEncoderTest, NoStreamNoticeIsToldAndKeptInTheResult) {
    Coder(
        "echo 'Output #0, mp3, to '\"'$out'\"':'\n"
        "echo 'Output file #0 does not contain any stream'\n"
        "exit 1\n");
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kEncoderFailed);
    // The end of the batch can still say why this file gave nothing.
    EXPECT_TRUE(result.noAudioStream);
    EXPECT_EQ(recorder_.Notices(), std::vector<int>{1});
    EXPECT_EQ(recorder_.Calls(),
              (std::vector<std::string>{"started", "notice", "ended", "finished"}));
}

TEST_F(FakeEncoderTest, MissingEncoderFailsToStart) {
    platform::SetProgramFolder(temp_.Path());  // no codecs/coder there
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kFailedToStart);
    EXPECT_EQ(recorder_.Calls(), (std::vector<std::string>{"started", "ended", "finished"}));
    EXPECT_NE(ReadLog(temp_.Path()).find("the encoder cannot be started ("), std::string::npos);
    EXPECT_EQ(result.cause, FailureCause::kEncoderCannotStart);
    EXPECT_EQ(enginetest::FilesIn(outputFolder_), std::vector<std::string>{});
}

TEST_F(FakeEncoderTest, ProfileThatIsNotAudioRunsNothing) {
    Coder("echo data > \"$out\"\n");
    enginetest::SetField(plan_.profile.mediaType, "video");
    EXPECT_EQ(Convert().status, TaskStatus::kEncoderFailed);
    EXPECT_FALSE(FileExists(temp_.Path() + "args.txt"));
    EXPECT_FALSE(FileExists(Output()));
}

TEST_F(FakeEncoderTest, M4rOutputTakesItsNameWithoutReplacingAnything) {
    Coder("echo data > \"$out\"\n");
    plan_.profile = enginetest::MakeProfile("aac", "m4r");
    EXPECT_EQ(Convert().status, TaskStatus::kDone);
    EXPECT_EQ(source_.outputPath, outputFolder_ + "/a.m4r");
    EXPECT_TRUE(FileExists(outputFolder_ + "/a.m4r"));
    EXPECT_FALSE(FileExists(outputFolder_ + "/a.m4a"));

    // The .m4r name taken between the start and the end: the next free one is used.
    std::remove((outputFolder_ + "/a.m4r").c_str());
    IntruderRecorder recorder(outputFolder_ + "/a.m4r");
    EXPECT_EQ(Convert(recorder).status, TaskStatus::kDone);
    EXPECT_EQ(source_.outputPath, outputFolder_ + "/a(1).m4r");
    EXPECT_EQ(ReadFile(outputFolder_ + "/a.m4r"), "not yours");
    EXPECT_EQ(ReadFile(outputFolder_ + "/a(1).m4r"), "data\n");
}

TEST_F(FakeEncoderTest, BatchGoesOnAfterAFailureAndNamesIt) {
    Coder(
        "case \"$3\" in *bad*) echo 'damaged'; exit 1;; esac\n"
        "echo data > \"$out\"\n");
    CMediaRecord good1(temp_.Path() + "in/one.wav", "00:00:04");
    CMediaRecord bad(temp_.Path() + "in/bad.wav", "00:00:04");
    CMediaRecord good2(temp_.Path() + "in/two.wav", "00:00:04");
    CMediaRecord badLast(temp_.Path() + "in/bad last.wav", "00:00:04");
    plan_ = MakeConversionPlan({&good1, &bad, &good2, &badLast}, outputFolder_,
                               enginetest::MakeProfile());
    const BatchRun run = RunOneJob(plan_, recorder_);
    // A failed last task still completes the batch; the failures are named in list order.
    EXPECT_EQ(run.step, BatchStep::kCompleted);
    EXPECT_EQ(recorder_.Statuses(),
              (std::vector<TaskStatus>{TaskStatus::kDone, TaskStatus::kEncoderFailed,
                                       TaskStatus::kDone, TaskStatus::kEncoderFailed}));
    EXPECT_EQ(run.failedTasks, (std::vector<int>{2, 4}));
    EXPECT_TRUE(FileExists(outputFolder_ + "/one.mp3"));
    EXPECT_FALSE(FileExists(outputFolder_ + "/bad.mp3"));
    EXPECT_TRUE(FileExists(outputFolder_ + "/two.mp3"));
}

// A task the encoder cannot be started for (an argument past the system's
// limit) and a source whose path the system cannot take fail alone, each with
// its reason; the tasks after them still convert.
TEST_F(FakeEncoderTest, TaskThatCannotStartFailsAloneWithItsReason) {
    Coder("echo data > \"$out\"\n");
    CMediaRecord good1(temp_.Path() + "in/one.wav", "00:00:04");
    CMediaRecord hugeArgument(temp_.Path() + "in/huge.wav", "00:00:04");
    hugeArgument.trimStart = std::string(200 * 1024, '1');  // passed on as it stands
    CMediaRecord longPath(temp_.Path() + "in/" + std::string(300, 'x') + ".wav", "00:00:04");
    CMediaRecord good2(temp_.Path() + "in/two.wav", "00:00:04");
    for (const CMediaRecord* task : {&good1, &hugeArgument, &good2}) {
        WriteFile(task->sourcePath, "a source");
    }
    plan_ = MakeConversionPlan({&good1, &hugeArgument, &longPath, &good2}, outputFolder_,
                               enginetest::MakeProfile());
    const BatchRun run = RunOneJob(plan_, recorder_);
    EXPECT_EQ(run.step, BatchStep::kCompleted);
    EXPECT_EQ(run.failedTasks, (std::vector<int>{2, 3}));
    const std::vector<TaskResult> results = recorder_.Results();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[1].cause, FailureCause::kCannotStartForTask);
    EXPECT_EQ(results[1].causeDetail.systemError, std::strerror(E2BIG));
    EXPECT_EQ(results[2].cause, FailureCause::kSourceCannotOpen);
    EXPECT_EQ(results[2].causeDetail.systemError, std::strerror(ENAMETOOLONG));
    EXPECT_TRUE(FileExists(outputFolder_ + "/one.mp3"));
    EXPECT_TRUE(FileExists(outputFolder_ + "/two.mp3"));
    EXPECT_EQ(enginetest::FilesIn(outputFolder_), (std::vector<std::string>{"one.mp3", "two.mp3"}));
}

// The probes below ask the encoder (ProbeMediaExternally); the probe inside the
// program is checked against it in tests/probe.
TEST_F(FakeEncoderTest, ProbeReadsAReportWrittenInPieces) {
    Coder(
        "printf 'Input #0, wav, from x:\\n  Dura'\n"
        "sleep 0.3\n"
        "printf 'tion: 00:03:25.47, start: 0.000000, bitrate: 1411 kb/s\\n'\n"
        "sleep 60\n");  // the probe does not wait for the encoder to end
    EXPECT_EQ(ProbeMediaExternally("-odd name.wav").length, "00:03:25");
    EXPECT_EQ(Args(), (std::vector<std::string>{"-i", "file:-odd name.wav"}));
}

TEST_F(FakeEncoderTest, ProbeEndsAtAStopAndReportsItsTimeLimit) {
    const std::string pidFile = temp_.Path() + "pid";
    // An encoder that never answers, as on a file that never delivers data.
    Coder("echo $$ > '" + pidFile + ".tmp'; mv '" + pidFile + ".tmp' '" + pidFile +
          "'\nexec sleep 60\n");
    std::stop_source stop;
    std::thread stopper([&] {
        for (int i = 0; i < 2000 && !FileExists(pidFile); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop.request_stop();
    });
    const ProbeOutcome stopped = ProbeMediaExternally("/x.wav", stop.get_token());
    stopper.join();
    EXPECT_EQ(stopped.verdict, ProbeVerdict::kStopped);
    EXPECT_EQ(stopped.length, "");
    pid_t coder = 0;
    std::ifstream(pidFile) >> coder;
    ASSERT_GT(coder, 0);
    EXPECT_TRUE(ProcessGone(coder));

    // Past its time limit the probe says so: the file is not taken with empty times.
    const ProbeOutcome late = ProbeMediaExternally("/x.wav", {}, 300);
    EXPECT_EQ(late.verdict, ProbeVerdict::kTimedOut);
    EXPECT_EQ(late.length, "");
}

TEST_F(FakeEncoderTest, FailureIsToldWithoutTheEncodersInputSyntax) {
    // A relative source reaches the encoder as "file:in/a.wav"; the message
    // names it as the user gave it, and the output by its own name.
    source_.sourcePath = "in/a.wav";
    Coder(
        "echo \"$3: Invalid data found when processing input\"\n"
        "echo \"$out: Invalid argument\"\n"
        "exit 1\n");
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kEncoderFailed);
    EXPECT_EQ(result.lastEncoderLine, Output() + ": Invalid argument");
    EXPECT_EQ(Args()[2], "file:in/a.wav");
    Coder(
        "echo \"$3: Invalid data found when processing input\"\n"
        "exit 1\n");
    EXPECT_EQ(Convert().lastEncoderLine, "in/a.wav: Invalid data found when processing input");
}

TEST_F(FakeEncoderTest, ProbeWithoutEncoderGivesNoAnswer) {
    platform::SetProgramFolder(temp_.Path());
    EXPECT_EQ(ProbeMediaExternally("/x.wav").verdict, ProbeVerdict::kNoAnswer);
}

}  // namespace
}  // namespace engine
