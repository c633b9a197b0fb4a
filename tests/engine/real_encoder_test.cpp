// A few runs of the real encoder (the build's codecs/coder): a tone converts with
// progress, hostile file names convert and run nothing else, the probe reads
// real reports. Batches run through the runner with one job. The broad matrix
// of profiles runs through the command-line converter's tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "batch_run.h"
#include "common/media_run.h"
#include "converter/engine/probe/media_probe.h"
#include "engine_test_support.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

using enginetest::BatchRun;
using enginetest::FileExists;
using enginetest::MakeTone;
using enginetest::RunOneJob;
using enginetest::RunRecorder;

// Each test gets its own TempFolder; SetUp installs the build's coder there and makes the out/
// folder that the plans write into, and TearDown resets the program folder to an empty path.
class RealEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::InstallRealCoder(temp_.Path());
        std::filesystem::create_directories(temp_.Path() + "out");
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    // The tests build paths by appending names to Path(), as in "out/tone.mp3", so Path() ends
    // with a separator.
    TempFolder temp_;
};

// A 3 s tone goes through the default profile into out/tone.mp3. There must be one kDone status
// and a final progress report at exactly 100 %, and the output must probe at the same whole-second
// length.
TEST_F(RealEncoderTest, ToneConvertsWithProgress) {
    const std::string source = temp_.Path() + "tone.wav";
    ASSERT_TRUE(MakeTone(source, 3));
    // The probed "HH:MM:SS" text becomes the task's duration, so the progress percentages are
    // counted against the probe's length.
    const std::string duration = ProbeMediaFully(source).length;
    EXPECT_EQ(duration, "00:00:03");
    CMediaRecord task(source, duration);
    const ConversionPlan plan =
        MakeConversionPlan({&task}, temp_.Path() + "out", enginetest::MakeProfile());
    RunRecorder recorder;
    EXPECT_EQ(RunOneJob(plan, recorder).step, BatchStep::kCompleted);
    EXPECT_EQ(recorder.Statuses(), std::vector<TaskStatus>{TaskStatus::kDone});
    EXPECT_EQ(task.outputPath, temp_.Path() + "out/tone.mp3");
    EXPECT_TRUE(FileExists(task.outputPath));
    const auto progresses = recorder.Progresses();
    ASSERT_FALSE(progresses.empty());
    EXPECT_EQ(progresses.back().filePercent, 100);
    EXPECT_EQ(ProbeMediaFully(task.outputPath).length, "00:00:03");
}

// A 60 s tone is cut short and converted to wav beside a whole 5 s tone and an unprobed copy of
// the cut file. Results come in task order: both cut tasks (0 and 2) end as kDone but ended early,
// with 24 of 60 s written, while the whole one (1) does not end early.
TEST_F(RealEncoderTest, AnInputShorterThanItsHeaderSaysEndsEarlyAndKeepsItsOutput) {
    // A damaged download: the MP3's header promises 60 s, 25 s are there.
    const std::string source = temp_.Path() + "cut.mp3";
    ASSERT_TRUE(MakeTone(source, 60));
    // The cut keeps the header intact, so the probe below still reports 00:01:00 for the file.
    std::filesystem::resize_file(source, 200000);
    const std::string full = temp_.Path() + "full.wav";
    ASSERT_TRUE(MakeTone(full, 5));
    CMediaRecord cut(source, ProbeMediaFully(source).length);
    EXPECT_EQ(cut.duration, "00:01:00");
    CMediaRecord whole(full, ProbeMediaFully(full).length);
    // An unprobed task takes its length from the encoder's report too.
    CMediaRecord unprobed(source, "");
    // cut and unprobed read the same source, so a title of its own keeps their output names apart;
    // the output name comes from the title, as the hostile-names test checks.
    unprobed.title = "unprobed";
    const ConversionPlan plan = MakeConversionPlan({&cut, &whole, &unprobed}, temp_.Path() + "out",
                                                   enginetest::MakeProfile("wav", "wav"));
    RunRecorder recorder;
    // The returned BatchRun is not checked here; only the recorder's results and the log are.
    RunOneJob(plan, recorder);
    const std::vector<TaskResult> results = recorder.Results();
    ASSERT_EQ(results.size(), 3u);
    for (const TaskResult& result : {results[0], results[2]}) {
        EXPECT_EQ(result.status, TaskStatus::kDone);
        EXPECT_TRUE(result.EndedEarly());
        // "ended early (00:00:24 of 00:01:00)": whole seconds, as the user reads them.
        EXPECT_EQ(static_cast<int>(result.writtenSeconds), 24);
        EXPECT_EQ(static_cast<int>(result.expectedSeconds), 60);
    }
    EXPECT_TRUE(FileExists(cut.outputPath));
    EXPECT_EQ(ProbeMediaFully(cut.outputPath).length, "00:00:24");
    EXPECT_EQ(results[1].status, TaskStatus::kDone);
    EXPECT_FALSE(results[1].EndedEarly());
    // The log under the test folder must carry the same whole-second figures that the user sees.
    EXPECT_NE(enginetest::ReadLog(temp_.Path()).find("ended early (00:00:24 of 00:01:00)"),
              std::string::npos);

    // More than a second and more than 1 % short counts, less does not.
    EXPECT_TRUE(FallsShort(51, 300));
    EXPECT_FALSE(FallsShort(297.5, 300));
    EXPECT_FALSE(FallsShort(9.1, 10));
    EXPECT_TRUE(FallsShort(8.9, 10));
}

// The names carry shell quoting, $( ), backticks, a leading dash, non-ASCII text and a colon like
// a URL scheme. Each must convert to out/<title>.wav, and none of the x, y or z marker files may
// appear, which the embedded touch commands would create if a shell ran them.
TEST_F(RealEncoderTest, HostileNamesConvertAndRunNothingElse) {
    const std::vector<std::string> names = {"a\"; touch x; \".wav", "$(touch y).wav",
                                            "`touch z`.wav",        "-lead.wav",
                                            "Ünïcødé ☃ 'q'.wav",    "http:odd.wav"};
    std::vector<CMediaRecord> records;
    for (const std::string& name : names) {
        const std::string path = temp_.Path() + name;
        ASSERT_TRUE(MakeTone(path, 1)) << name;
        const std::string duration = ProbeMediaFully(path).length;
        EXPECT_EQ(duration, "00:00:01") << name;
        // All records are added before any pointer is taken, because emplace_back may reallocate
        // the vector and leave earlier pointers dangling.
        records.emplace_back(path, duration);
    }
    std::vector<CMediaRecord*> tasks;
    for (CMediaRecord& record : records) tasks.push_back(&record);
    const ConversionPlan plan =
        MakeConversionPlan(tasks, temp_.Path() + "out", enginetest::MakeProfile("wav", "wav"));
    RunRecorder recorder;
    const BatchRun run = RunOneJob(plan, recorder);
    EXPECT_EQ(run.step, BatchStep::kCompleted);
    EXPECT_TRUE(run.failedTasks.empty());
    for (const CMediaRecord& record : records) {
        EXPECT_TRUE(FileExists(record.outputPath)) << record.outputPath;
        EXPECT_EQ(record.outputPath, temp_.Path() + "out/" + record.title + ".wav");
    }
    // The markers are looked for both beside the sources and in out/.
    for (const char* marker : {"x", "y", "z", "out/x", "out/y", "out/z"}) {
        EXPECT_FALSE(FileExists(temp_.Path() + marker)) << marker;
    }
}

// A relative source, "-rel.wav", and a relative output folder, "-out", both start with a dash, and
// the working directory is the temp folder. Results are kept in locals and checked only after
// chdir back, because a failing ASSERT would return early and leave the process in a folder that
// is about to be removed.
TEST_F(RealEncoderTest, RelativeNamesWithALeadingDash) {
    // getcwd fails, and the ASSERT below stops the test, if the current path is longer than 4096
    // bytes.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(temp_.Path().c_str()), 0);
    const bool made = MakeTone(temp_.Path() + "-rel.wav", 1);
    const std::string duration = ProbeMediaFully("-rel.wav").length;
    CMediaRecord task("-rel.wav", duration);
    // The output folder is only named in the plan here; it is created on the next line, before the
    // run.
    const ConversionPlan plan = MakeConversionPlan({&task}, "-out", enginetest::MakeProfile());
    std::filesystem::create_directories("-out");
    RunRecorder recorder;
    const BatchStep step = RunOneJob(plan, recorder).step;
    const bool converted = FileExists("-out/-rel.mp3");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(made);
    EXPECT_EQ(duration, "00:00:01");
    EXPECT_EQ(step, BatchStep::kCompleted);
    EXPECT_EQ(recorder.Statuses(), std::vector<TaskStatus>{TaskStatus::kDone});
    EXPECT_TRUE(converted);
}

// The vorbis profile writes out/tone.ogg. The duration is given as a literal instead of being
// probed.
TEST_F(RealEncoderTest, VorbisConverts) {
    const std::string source = temp_.Path() + "tone.wav";
    ASSERT_TRUE(MakeTone(source, 1));
    CMediaRecord task(source, "00:00:01");
    const ConversionPlan plan =
        MakeConversionPlan({&task}, temp_.Path() + "out", enginetest::MakeProfile("vorbis", "ogg"));
    RunRecorder recorder;
    EXPECT_EQ(RunOneJob(plan, recorder).step, BatchStep::kCompleted);
    EXPECT_EQ(recorder.Statuses(), std::vector<TaskStatus>{TaskStatus::kDone});
    EXPECT_TRUE(FileExists(temp_.Path() + "out/tone.ogg"));
}

// A path that does not exist gives kNoSuchFile, while 4000 identical bytes in no media format give
// kUnknownFormat.
TEST_F(RealEncoderTest, ProbeErrors) {
    EXPECT_EQ(ProbeMediaFully(temp_.Path() + "missing.wav").verdict, ProbeVerdict::kNoSuchFile);
    WriteFile(temp_.Path() + "junk.wav", std::string(4000, '\x07'));
    EXPECT_EQ(ProbeMediaFully(temp_.Path() + "junk.wav").verdict, ProbeVerdict::kUnknownFormat);
}

// A file name and a title tag both contain text shaped like a duration line, yet the probe still
// reports the real 2 s and 3 s lengths.
TEST_F(RealEncoderTest, ProbeTakesTheLengthOnlyFromTheDurationLine) {
    // A name and a tag that read like the encoder's duration line.
    const std::string named = temp_.Path() + "Duration: 12:34:56.wav";
    ASSERT_TRUE(MakeTone(named, 2));
    EXPECT_EQ(ProbeMediaFully(named).length, "00:00:02");

    const std::string tagged = temp_.Path() + "tagged.wav";
    // The first list describes a 3 s sine source, and the second adds the misleading title tag.
    ASSERT_TRUE(mediatest::MakeMedia(tagged, {"sine=duration=3"},
                                     {"-metadata", "title=Duration: 00:00:01.00"}));
    EXPECT_EQ(ProbeMediaFully(tagged).length, "00:00:03");
}

// A path-like artist, a two-line title and a "4/9" track must all come back verbatim from both
// formats; tags.at throws, and so fails the test, if a key is missing.
TEST_F(RealEncoderTest, ProbeReadsContainerAndStreamTags) {
    // FLAC keeps its tags in the container, OGG on the audio stream.
    for (const char* name : {"t.flac", "t.ogg"}) {
        const std::string path = temp_.Path() + name;
        ASSERT_TRUE(mediatest::MakeMedia(path, {"sine=duration=1"},
                                         {"-metadata", "artist=../../x", "-metadata",
                                          "title=Two\nlines", "-metadata", "track=4/9"}));
        const ProbeOutcome probe = ProbeMediaFully(path);
        EXPECT_EQ(probe.length, "00:00:01") << name;
        EXPECT_EQ(probe.tags.at("artist"), "../../x") << name;
        EXPECT_EQ(probe.tags.at("track"), "4/9") << name;
        EXPECT_EQ(probe.tags.at("title"), "Two\nlines") << name;
    }
}

// A file in no known format comes first and a good tone second. The batch still completes,
// failedTasks holds 1, which numbers the first task counting from 1, and only the good task leaves
// an output.
TEST_F(RealEncoderTest, DamagedInputFailsAndTheBatchGoesOn) {
    WriteFile(temp_.Path() + "junk.wav", std::string(4000, '\x07'));
    const std::string good = temp_.Path() + "good.wav";
    ASSERT_TRUE(MakeTone(good, 1));
    // An empty duration makes the damaged task an unprobed one.
    CMediaRecord damaged(temp_.Path() + "junk.wav", "");
    CMediaRecord fine(good, "00:00:01");
    const ConversionPlan plan =
        MakeConversionPlan({&damaged, &fine}, temp_.Path() + "out", enginetest::MakeProfile());
    RunRecorder recorder;
    const BatchRun run = RunOneJob(plan, recorder);
    EXPECT_EQ(run.step, BatchStep::kCompleted);
    EXPECT_EQ(run.failedTasks, std::vector<int>{1});
    EXPECT_FALSE(FileExists(temp_.Path() + "out/junk.mp3"));
    EXPECT_TRUE(FileExists(temp_.Path() + "out/good.mp3"));
}

}  // namespace
}  // namespace engine
