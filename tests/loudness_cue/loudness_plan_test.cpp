// Even loudness without the encoder: reading the scanner's summary, the gain
// and limiter decision, an album's measure, the ReplayGain tags, and the
// measuring command.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/loudness/loudness.h"
#include "converter/engine/loudness/loudness_pass.h"
#include "engine/batch_run.h"
#include "engine/engine_test_support.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

// The scanner's summary as the encoder prints it, after a progress line.
const char kSummary[] =
    "size=N/A time=00:00:05.00 bitrate=N/A speed=40.2x    \n"
    "[Parsed_ebur128_0 @ 0x557895f01480] Summary:\n"
    "\n"
    "  Integrated loudness:\n"
    "    I:         -40.8 LUFS\n"
    "    Threshold: -50.8 LUFS\n"
    "\n"
    "  Loudness range:\n"
    "    LRA:         3.5 LU\n"
    "    Threshold: -60.8 LUFS\n"
    "    LRA low:   -42.8 LUFS\n"
    "    LRA high:  -39.3 LUFS\n"
    "\n"
    "  True peak:\n"
    "    Peak:      -30.3 dBFS\n";

std::optional<LoudnessMeasure> Scan(const std::string& text) {
    LoudnessSummaryScanner scanner;
    EncoderLineSplitter splitter;
    for (const std::string& line : splitter.Feed(text)) scanner.FeedLine(line);
    if (auto rest = splitter.Finish()) scanner.FeedLine(*rest);
    return scanner.Result();
}

TEST(LoudnessScannerTest, ReadsTheSummaryOnly) {
    const auto measure = Scan(kSummary);
    ASSERT_TRUE(measure);
    EXPECT_DOUBLE_EQ(measure->integrated, -40.8);
    EXPECT_DOUBLE_EQ(measure->range, 3.5);
    EXPECT_DOUBLE_EQ(measure->truePeak, -30.3);
    EXPECT_TRUE(measure->audible);

    // Silence: no gated block, nothing to level.
    std::string silent = kSummary;
    silent.replace(silent.find("-40.8"), 5, "-70.0");
    silent.replace(silent.find("-30.3"), 5, "-inf ");
    const auto quiet = Scan(silent);
    ASSERT_TRUE(quiet);
    EXPECT_FALSE(quiet->audible);

    // A stopped or failed scan ends before the summary; a tag that reads like
    // one before it counts for nothing.
    EXPECT_FALSE(Scan("    I:  -12.0 LUFS\n    Peak:  -1.0 dBFS\nsize=N/A time=00:00:01.00 b\n"));
    EXPECT_FALSE(Scan(std::string(kSummary).substr(0, std::string(kSummary).find("  True"))));
}

TEST(LoudnessPlanTest, LinearGainWherePeaksAllowLimiterOnlyAboveTheCeiling) {
    struct Case {
        const char* name;
        double integrated, truePeak;
        int target;
        int volumePercent;
        double gain;
        bool limiter;
    };
    const std::vector<Case> cases = {
        {"loud master comes down", -8, -0.5, -16, 100, -8, false},
        {"quiet with room to rise", -30, -20, -16, 100, 14, false},
        {"quiet with sharp peaks", -30, -3, -16, 100, 14, true},
        // Half a decibel under the ceiling is kept for lossy encoders.
        {"just at the linear limit", -20, -5.5, -16, 100, 4, false},
        {"just above it", -20, -5.4, -16, 100, 4, true},
        // The profile's volume comes first: +3.5 dB more for 150 %.
        {"profile volume pushes it over", -20, -6, -16, 150, 4, true},
        {"broadcast target", -23, -10, -23, 100, 0, false},
        {"streaming target", -20, -6, -14, 100, 6, true},
    };
    for (const Case& c : cases) {
        LoudnessMeasure measure;
        measure.integrated = c.integrated;
        measure.truePeak = c.truePeak;
        measure.audible = true;
        const GainPlan plan = PlanGain(measure, c.target, ProfileVolumeDb(c.volumePercent));
        EXPECT_NEAR(plan.gainDb, c.gain, 1e-9) << c.name;
        EXPECT_EQ(plan.limiter, c.limiter) << c.name;
    }
    LoudnessMeasure silent;
    const GainPlan none = PlanGain(silent, -16, 0);
    EXPECT_EQ(none.gainDb, 0);
    EXPECT_FALSE(none.limiter);
    EXPECT_EQ(GainFilter(none, 44100), "");
    EXPECT_EQ(GainFilter({-8, false, 0}, 44100), "volume=-8.00dB");
    // The limiter delays by its 20 ms look-ahead less one sample: padded and
    // cut by as much at the filters' rate, the source's.
    EXPECT_EQ(GainFilter({14, true, 3}, 48000),
              "volume=14.00dB,apad=pad_len=959,alimiter=limit=0.6310:attack=20:release=50:"
              "level=false,atrim=start_sample=959");
    EXPECT_NE(GainFilter({14, true, 3}, 44100).find("pad_len=881,"), std::string::npos);
    // Rate unknown: no limiter, only the gain the peak allows.
    EXPECT_EQ(GainFilter({14, true, 3}, 0), "volume=11.00dB");
    EXPECT_EQ(PlanGain(LoudnessMeasure{-30, 0, -3, 6, 44100, true}, -16, 0).peakExcessDb, 12.5);
}

TEST(LoudnessPlanTest, AMeasureWithoutLoudnessSaysWhy) {
    struct Case {
        bool measured;
        bool audible;
        double seconds;
        LoudnessNote note;
    };
    const Case cases[] = {
        {true, true, 3, LoudnessNote::kNone},
        {false, false, 3, LoudnessNote::kNotMeasurable},
        {true, false, 3, LoudnessNote::kSilent},
        {true, false, 0.1, LoudnessNote::kTooShort},
    };
    for (const Case& c : cases) {
        LoudnessMeasure measure;
        measure.measured = c.measured;
        measure.audible = c.audible;
        measure.seconds = c.seconds;
        EXPECT_EQ(NoteOfMeasure(measure), c.note) << c.measured << c.audible << c.seconds;
    }
}

TEST(LoudnessPlanTest, SampleRateFromTheInputStreamLine) {
    EXPECT_EQ(SampleRateOfStreamLine(
                  "  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 48000 Hz, 2 channels"),
              48000);
    EXPECT_EQ(SampleRateOfStreamLine("  Stream #0:0: Audio: flac, 44100 Hz, stereo, s16"), 44100);
    EXPECT_EQ(SampleRateOfStreamLine("  Stream #0:1: Video: mjpeg, 600x600, 90k tbr"), 0);
    EXPECT_EQ(SampleRateOfStreamLine("    title : 44100 Hz Audio: Stream #"), 0);
}

TEST(LoudnessPlanTest, AlbumIsTheTracksPlayedInARow) {
    auto measure = [](double lufs, double peak, double seconds) {
        LoudnessMeasure m;
        m.integrated = lufs;
        m.truePeak = peak;
        m.seconds = seconds;
        m.audible = true;
        return m;
    };
    // Equal lengths at -20 and -10: the energy mean, near the louder one.
    const LoudnessMeasure album =
        AlbumMeasure({measure(-20, -9, 60), measure(-10, -2, 60), LoudnessMeasure{}});
    EXPECT_NEAR(album.integrated, 10 * std::log10((0.01 + 0.1) / 2), 1e-9);
    EXPECT_DOUBLE_EQ(album.truePeak, -2);
    EXPECT_TRUE(album.audible);
    // A long quiet track weighs more than a short loud one.
    EXPECT_LT(AlbumMeasure({measure(-30, -9, 600), measure(-10, -2, 6)}).integrated, -25);
    // Tracks far under the rest are gated out as quiet passages are: -31 and
    // -25 fall under (-13.1 - 10), the album is the two loud ones.
    EXPECT_NEAR(AlbumMeasure({measure(-31, -5, 6), measure(-25.3, -14, 6), measure(-16.6, -16, 6),
                              measure(-7.7, 0, 6)})
                    .integrated,
                10 * std::log10((std::pow(10, -1.66) + std::pow(10, -0.77)) / 2), 1e-9);
    EXPECT_FALSE(AlbumMeasure({LoudnessMeasure{}}).audible);
}

TEST(LoudnessPlanTest, ReplayGainTagsForTheTarget) {
    LoudnessMeasure track;
    track.integrated = -20.5;
    track.truePeak = -6.0206;
    track.audible = true;
    LoudnessMeasure album = track;
    album.integrated = -18;
    album.truePeak = 0;
    EXPECT_EQ(ReplayGainTags(track, &album, -16),
              (MediaTags{{"replaygain_track_gain", "4.50 dB"},
                         {"replaygain_track_peak", "0.500000"},
                         {"replaygain_album_gain", "2.00 dB"},
                         {"replaygain_album_peak", "1.000000"}}));
    EXPECT_EQ(ReplayGainTags(track, nullptr, -23).size(), 2u);
    EXPECT_TRUE(HoldsReplayGainLosslessly("flac"));
    for (const char* format : {"wav", "mp3", "ogg", "m4a", "au"}) {
        EXPECT_FALSE(HoldsReplayGainLosslessly(format)) << format;
    }
}

TEST(LoudnessPlanTest, MeasuringHearsWhatTheOutputHolds) {
    ProfileRecord profile = enginetest::MakeProfile("mp3lame", "mp3", 128, 44100, 1);
    CMediaRecord task("/m/-odd.wav", "00:03:25");
    task.trimStart = "00:00:30";
    std::vector<std::string> args = MeasureArgs(profile, task);
    EXPECT_EQ(args, (std::vector<std::string>{
                        "-nostdin", "-i", "/m/-odd.wav", "-vn", "-ss", "00:00:30", "-af",
                        "aformat=channel_layouts=mono,ebur128=peak=true:framelog=verbose", "-f",
                        "null", "-"}));
    // Vorbis is always two channels; a track is cut as it converts.
    profile = enginetest::MakeProfile("vorbis", "ogg", 128, 44100, 1);
    task.trackNumber = 2;
    task.trackStartUs = 2000000;
    task.trackLengthUs = 1520000;
    task.trimStart = "00:00:00";
    task.duration = task.trimEnd = "00:00:01";
    args = MeasureArgs(profile, task);
    EXPECT_EQ(std::vector<std::string>(args.begin() + 4, args.begin() + 10),
              (std::vector<std::string>{"-ss", "2.000000", "-t", "1.520000", "-af",
                                        "aformat=channel_layouts=stereo,"
                                        "ebur128=peak=true:framelog=verbose"}));
}

TEST(LoudnessPlanTest, AlbumKeyIsTheAddedFolderElseTheSheet) {
    CMediaRecord task("/m/a.flac", "00:01:00");
    EXPECT_EQ(AlbumKeyOf(task), "");
    task.cueSheet = "/m/a.cue";
    EXPECT_EQ(AlbumKeyOf(task), "cue:/m/a.cue");
    task.addedFolder = "/m";
    EXPECT_EQ(AlbumKeyOf(task), "folder:/m");
}

// A stand-in encoder: the scanner reports 5 s, then 10 s and its summary
// (-20 LUFS, peak -10 dBFS); the conversion reports 5 s and 10 s and writes
// its output. Every command line goes to "calls" beside it.
const char kTwoPassCoder[] =
    "echo \"$*\" >> \"$(dirname \"$0\")/calls\"\n"
    "case \"$*\" in *ebur128*)\n"
    "  echo 'size=N/A time=00:00:05.00 bitrate=N/A'; sleep 0.3\n"
    "  echo 'size=N/A time=00:00:10.00 bitrate=N/A'\n"
    "  printf '[Parsed_ebur128_0 @ 0x1] Summary:\\n\\n  Integrated loudness:\\n"
    "    I:  -20.0 LUFS\\n\\n  True peak:\\n    Peak:  -10.0 dBFS\\n'\n"
    "  exit 0;;\n"
    "esac\n"
    "for last; do :; done\n"
    "echo 'size=1kB time=00:00:05.00 bitrate=1'; sleep 0.3\n"
    "echo 'size=1kB time=00:00:10.00 bitrate=1'\n"
    "echo data > \"$last\"\n";

TEST(LoudnessPassTest, FileBarCoversMeasuringThenCreating) {
    TempFolder temp;
    enginetest::InstallFakeCoder(temp.Path(), kTwoPassCoder);
    std::filesystem::create_directories(temp.Path() + "out");
    WriteFile(temp / "song.wav", "RIFF");
    CMediaRecord task(temp / "song.wav", "00:00:10");
    ConversionPlan plan =
        MakeConversionPlan({&task}, temp.Path() + "out", enginetest::MakeProfile());
    plan.loudness = {-16, false, false};
    enginetest::RunRecorder observer;
    EXPECT_EQ(enginetest::RunOneJob(plan, observer).step, BatchStep::kCompleted);
    platform::SetProgramFolder("");

    const std::vector<std::string> labels = observer.Labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_TRUE(labels[0].ends_with(" song.wav")) << labels[0];
    EXPECT_TRUE(labels[1].ends_with(" song.mp3")) << labels[1];
    // Measuring fills the first half of the bar, converting the second; the
    // remaining time counts the conversion still to come.
    std::vector<int> percents;
    for (const auto& progress : observer.Progresses()) percents.push_back(progress.filePercent);
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100})) << observer.Calls().size();
    const std::string calls = ReadFile(temp / "codecs/calls");
    EXPECT_NE(calls.find(" -af volume=4.00dB /"), std::string::npos) << calls;
}

}  // namespace
}  // namespace engine
