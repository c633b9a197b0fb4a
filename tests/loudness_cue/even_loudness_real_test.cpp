// Even loudness through the real encoder: sources from very quiet to very
// loud come out at the target and under the true-peak ceiling, an album keeps
// its differences, ReplayGain tags leave the samples alone, and the measuring
// pass shows in the file bar and ends at once on Stop.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "converter/engine/batch/parallel_runner.h"
#include "converter/engine/probe/media_probe.h"
#include "engine/batch_run.h"
#include "engine/engine_test_support.h"
#include "media_tools.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

using albumtest::MakeMedia;
using albumtest::MeasureR128;
using enginetest::RunOneJob;
using enginetest::RunRecorder;

// Four sources of six seconds from about -31 to -8 LUFS. The quietest has
// short loud hits, so its gain would pass the ceiling; the loudest is a
// limited master.
struct Source {
    const char* name;
    const char* lavfi;
};
const Source kSources[] = {
    {"quiet hits.wav",
     "anoisesrc=color=pink:amplitude=0.1:duration=6:seed=7,aformat=channel_layouts=stereo[a];"
     "aevalsrc=0.7*sin(2*PI*1000*t)*lt(mod(t\\,1)\\,0.002):s=44100:d=6,"
     "aformat=channel_layouts=stereo[b];[a][b]amix=inputs=2:normalize=0"},
    {"pink.wav",
     "anoisesrc=color=pink:amplitude=0.3:duration=6:seed=3,aformat=channel_layouts=stereo"},
    {"tone.wav", "sine=frequency=440:duration=6,volume=1.8,aformat=channel_layouts=stereo"},
    {"loud master.wav",
     "anoisesrc=color=pink:amplitude=1:duration=6:seed=5,volume=8dB,"
     "alimiter=limit=0.89:level=false,aformat=channel_layouts=stereo"},
};

class EvenLoudnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::InstallRealCoder(temp_.Path());
        std::filesystem::create_directories(temp_.Path() + "out");
        std::filesystem::create_directories(temp_.Path() + "album");
    }
    void TearDown() override { platform::SetProgramFolder(""); }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
        sharedBefore_.clear();
    }

    // The four sources in the folder "album", probed as the task list does.
    // They are read only, so the suite's tests share them: the first test that
    // asks makes and measures them (a test that needs none makes none).
    void MakeSources() {
        if (shared_ == nullptr) {
            shared_ = new TempFolder;
            std::filesystem::create_directories(shared_->Path() + "album");
            for (const Source& source : kSources) {
                const std::string path = shared_->Path() + "album/" + source.name;
                ASSERT_TRUE(MakeMedia(path, source.lavfi, {"-ar", "44100"})) << source.name;
                sharedBefore_.push_back(MeasureR128(path));
                ASSERT_TRUE(sharedBefore_.back().ok) << source.name;
            }
            // They really span the range.
            EXPECT_LT(sharedBefore_.front().integrated, -28);
            EXPECT_GT(sharedBefore_.back().integrated, -9);
        }
        ASSERT_EQ(sharedBefore_.size(), std::size(kSources)) << "the sources were not made";
        for (const Source& source : kSources) {
            const std::string path = AlbumFolder() + "/" + source.name;
            records_.emplace_back(path, ProbeMediaFully(path).length);
        }
        before_ = sharedBefore_;
    }

    // The folder of the shared sources.
    static std::string AlbumFolder() { return shared_->Path() + "album"; }

    std::vector<CMediaRecord*> Tasks() {
        std::vector<CMediaRecord*> tasks;
        for (CMediaRecord& record : records_) tasks.push_back(&record);
        return tasks;
    }

    // Converts every source with `options` and `format`; the outputs' measures.
    std::vector<albumtest::R128> Convert(const LoudnessOptions& options, const std::string& oac,
                                         const std::string& format) {
        ConversionPlan plan =
            MakeConversionPlan(Tasks(), temp_.Path() + "out", enginetest::MakeProfile(oac, format));
        plan.loudness = options;
        EXPECT_EQ(RunOneJob(plan, observer_).step, BatchStep::kCompleted);
        std::vector<albumtest::R128> after;
        for (const CMediaRecord& record : records_) {
            EXPECT_TRUE(enginetest::FileExists(record.outputPath)) << record.outputPath;
            after.push_back(MeasureR128(record.outputPath));
        }
        return after;
    }

    static TempFolder* shared_;
    static std::vector<albumtest::R128> sharedBefore_;

    TempFolder temp_;
    std::vector<CMediaRecord> records_;
    std::vector<albumtest::R128> before_;
    RunRecorder observer_;
};

TempFolder* EvenLoudnessTest::shared_ = nullptr;
std::vector<albumtest::R128> EvenLoudnessTest::sharedBefore_;

TEST_F(EvenLoudnessTest, EveryTrackReachesTheTargetUnderTheCeiling) {
    MakeSources();
    for (const char* format : {"mp3", "wav"}) {
        const std::vector<albumtest::R128> after =
            Convert({-16, false, false}, std::string(format) == "mp3" ? "mp3lame" : "wav", format);
        for (std::size_t i = 0; i < after.size(); ++i) {
            ASSERT_TRUE(after[i].ok) << records_[i].outputPath;
            EXPECT_NEAR(after[i].integrated, -16, 1.0) << records_[i].outputPath;
            EXPECT_LT(after[i].truePeak, -1.0) << records_[i].outputPath;
            // The limiter keeps every sample in its place: not one more or less.
            if (std::string(format) == "wav") {
                EXPECT_EQ(albumtest::SampleCount(albumtest::Decode(records_[i].outputPath)),
                          6 * 44100)
                    << records_[i].outputPath;
            }
        }
    }
    // Each task measured first, then converted: two labels each, and a file
    // bar that never moves back within a task and ends full.
    const std::vector<std::string> labels = observer_.Labels();
    ASSERT_EQ(labels.size(), 2 * 2 * records_.size());
    EXPECT_NE(labels[0].find("quiet hits.wav"), std::string::npos) << labels[0];
    EXPECT_TRUE(labels[1].ends_with(" quiet hits.mp3")) << labels[1];
    EXPECT_NE(labels[0].substr(0, labels[0].find(' ')), labels[1].substr(0, labels[1].find(' ')));
}

TEST_F(EvenLoudnessTest, AlbumModeKeepsTheDifferences) {
    MakeSources();
    for (CMediaRecord& record : records_) record.addedFolder = AlbumFolder();
    const std::vector<albumtest::R128> after = Convert({-16, true, false}, "wav", "wav");
    // One gain for all: every track moves by the same amount.
    const double shift = after[0].integrated - before_[0].integrated;
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].integrated - before_[i].integrated, shift, 0.3) << i;
        EXPECT_LT(after[i].truePeak, -1.0) << i;
    }
    // The album played through lands on the target.
    std::vector<std::string> outputs;
    for (const CMediaRecord& record : records_) outputs.push_back(record.outputPath);
    EXPECT_NEAR(albumtest::MeasureR128Joined(outputs).integrated, -16, 1.0);
    // Measured once each, in the first task: four measuring labels, then one
    // creating label a task.
    const std::vector<std::string> labels = observer_.Labels();
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_NE(labels[3].find("loud master.wav"), std::string::npos) << labels[3];
    EXPECT_TRUE(labels[4].ends_with(" quiet hits.wav")) << labels[4];
    EXPECT_TRUE(labels[5].ends_with(" pink.wav")) << labels[5];
}

TEST_F(EvenLoudnessTest, AlbumMeasuredOnceWhenTwoTasksConvertAtOnce) {
    MakeSources();
    for (CMediaRecord& record : records_) record.addedFolder = AlbumFolder();
    ConversionPlan plan =
        MakeConversionPlan(Tasks(), temp_.Path() + "out", enginetest::MakeProfile("wav", "wav"));
    plan.loudness = {-16, true, false};
    ParallelRunner runner(plan, observer_);
    ASSERT_TRUE(runner.Start(2));
    EXPECT_EQ(runner.Wait(), BatchStep::kCompleted);
    // The second worker waited for the album's measures: one gain for all.
    const double shift = MeasureR128(records_[0].outputPath).integrated - before_[0].integrated;
    for (std::size_t i = 1; i < records_.size(); ++i) {
        EXPECT_NEAR(MeasureR128(records_[i].outputPath).integrated - before_[i].integrated, shift,
                    0.3)
            << i;
    }
    const std::string log = enginetest::ReadLog(temp_.Path());
    std::size_t measured = 0;
    for (std::size_t at = log.find("Loudness of ["); at != std::string::npos;
         at = log.find("Loudness of [", at + 1)) {
        ++measured;
    }
    EXPECT_EQ(measured, records_.size());
}

TEST_F(EvenLoudnessTest, ReplayGainTagsKeepTheSamples) {
    MakeSources();
    records_.resize(2);
    before_.resize(2);
    for (CMediaRecord& record : records_) record.addedFolder = AlbumFolder();
    const std::vector<albumtest::R128> after = Convert({-16, true, true}, "flac", "flac");
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].integrated, before_[i].integrated, 0.05) << i;
        const auto tags = albumtest::ProbeTags(records_[i].outputPath);
        ASSERT_TRUE(tags.count("replaygain_track_gain")) << records_[i].outputPath;
        const double gain = std::stod(tags.at("replaygain_track_gain"));
        EXPECT_NEAR(gain, -16 - before_[i].integrated, 0.2) << i;
        EXPECT_TRUE(tags.at("replaygain_track_gain").ends_with(" dB"));
        const double peak = std::stod(tags.at("replaygain_track_peak"));
        EXPECT_NEAR(20 * std::log10(peak), before_[i].truePeak, 0.2) << i;
        EXPECT_TRUE(tags.count("replaygain_album_gain")) << i;
        EXPECT_TRUE(tags.count("replaygain_album_peak")) << i;
    }
    EXPECT_EQ(albumtest::ProbeTags(records_[0].outputPath).at("replaygain_album_gain"),
              albumtest::ProbeTags(records_[1].outputPath).at("replaygain_album_gain"));
}

TEST_F(EvenLoudnessTest, ProfileVolumeStillAppliesOnTop) {
    const std::string path = temp_.Path() + "album/pink.wav";
    ASSERT_TRUE(MakeMedia(path, kSources[1].lavfi, {"-ar", "44100"}));
    records_.emplace_back(path, ProbeMediaFully(path).length);
    // 50 %: the encoder's level 206 of 256, -1.9 dB.
    ConversionPlan plan = MakeConversionPlan(
        Tasks(), temp_.Path() + "out", enginetest::MakeProfile("wav", "wav", 128, 44100, 2, 50));
    plan.loudness = {-23, false, false};
    EXPECT_EQ(RunOneJob(plan, observer_).step, BatchStep::kCompleted);
    EXPECT_NEAR(MeasureR128(records_[0].outputPath).integrated, -23 + 20 * std::log10(206.0 / 256),
                0.5);
}

TEST(EvenLoudnessStopTest, StopEndsTheMeasuringPassAtOnce) {
    TempFolder temp;
    // A scanner that never finishes: only Stop can end this task.
    enginetest::InstallFakeCoder(temp.Path(),
                                 "case \"$*\" in *ebur128*) echo 'size=N/A time=00:00:01.00 "
                                 "bitrate=N/A'; exec sleep 60;; esac\nexit 1\n");
    WriteFile(temp / "song.wav", "RIFF");
    std::filesystem::create_directories(temp.Path() + "out");
    CMediaRecord task(temp / "song.wav", "00:10:00");
    ConversionPlan plan =
        MakeConversionPlan({&task}, temp.Path() + "out", enginetest::MakeProfile());
    plan.loudness = {-16, false, false};
    RunRecorder observer;
    bool started = false;
    bool endedSoon = false;  // well before the scanner's minute
    const auto stopWhenStarted = [&](ParallelRunner& runner) {
        started = observer.WaitFor("started");
        runner.RequestStop();
        endedSoon = observer.WaitFor("ended");
    };
    EXPECT_EQ(RunOneJob(plan, observer, stopWhenStarted).step, BatchStep::kStopped);
    EXPECT_TRUE(started);
    EXPECT_TRUE(endedSoon);
    EXPECT_EQ(observer.Statuses(), std::vector<TaskStatus>{TaskStatus::kStopped});
    EXPECT_EQ(observer.Labels().size(), 1u);  // never got to converting
    EXPECT_TRUE(enginetest::FilesIn(temp.Path() + "out").empty());
    platform::SetProgramFolder("");
}

}  // namespace
}  // namespace engine
