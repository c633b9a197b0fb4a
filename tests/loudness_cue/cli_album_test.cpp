// quillon-convert with a cue sheet and even loudness, end to end: the built
// program, the real encoder, results read back with ffmpeg and ffprobe.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/media_run.h"
#include "common/temp_folder.h"
#include "media_tools.h"

namespace {

using namespace std::string_literals;

const char kAlbum[] =
    "anoisesrc=color=pink:amplitude=0.05:duration=6:seed=2,aformat=channel_layouts=stereo";
const char kSheet[] =
    "PERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"album.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:02:00\n";

// Runs the built program from the build folder named at compile time and returns its exit code
// together with everything it printed.
mediatest::RunResult Convert(const std::vector<std::string>& args) {
    return mediatest::RunProgram(QUILLON_BUILD_DIR "/quillon-convert", args);
}

// Each track that comes from a cue sheet must be brought to the target on its own: its integrated
// EBU R128 loudness must lie within 1 LU of -16, and its span must be kept to the sample.
TEST(CliAlbumTest, CueSheetTracksComeOutEvenlyLoud) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "out");
    // Setting -ar 44100 fixes the rate, so the sample counts checked below are exact multiples of
    // 44100.
    ASSERT_TRUE(albumtest::MakeMedia(temp / "album.wav", kAlbum, {"-ar", "44100"}));
    WriteFile(temp / "album.cue", kSheet);
    // The sheet is the only input, so the outputs take their names from its TITLE lines.
    const mediatest::RunResult run =
        Convert({"-q", "-p", "WAV - CD Quality (44.1 kHz, 16-bit)", "--loudness", "-16", "-o",
                 temp / "out", temp / "album.cue"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"One.wav", "Two.wav"}) {
        const std::string output = temp / "out" + "/" + name;
        const albumtest::R128 measured = albumtest::MeasureR128(output);
        ASSERT_TRUE(measured.ok) << name;
        EXPECT_NEAR(measured.integrated, -16, 1.0) << name;
    }
    // INDEX times are minutes:seconds:frames, so track 2 starts at 2 s. Track 1 holds 2 s × 44100
    // = 88200 samples, and track 2 runs from 2 s to the 6 s end of the source, which is 4 s.
    EXPECT_EQ(albumtest::SampleCount(albumtest::Decode(temp / "out/One.wav")), 2 * 44100);
    EXPECT_EQ(albumtest::SampleCount(albumtest::Decode(temp / "out/Two.wav")), 4 * 44100);
}

// Sources even loudness cannot measure are converted as they are and told so
// in the line and the JSON reason; a float source far above full scale is
// measured through an attenuation and reaches the target.
TEST(CliAlbumTest, LoudnessThatCannotBeMeasuredIsToldAndHotFloatReachesTheTarget) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "out");
    // Each case gives a source file name, the lavfi graph that makes it, and the start of the
    // expected JSON reason.
    struct Case {
        const char* name;
        const char* lavfi;
        const char* reason;  // in the JSON line; nullptr: none
    };
    // The nan and infinite sources play a tone for 1 s and then 0/0 or 1/0. Silence has nothing to
    // measure. The 0.1 s sine falls under the 0.4 s the measurement needs. The hot source is
    // full-scale noise raised a further 20 dB.
    const Case cases[] = {
        {"nan.wav", "aevalsrc=if(lt(t\\,1)\\,sin(2*PI*440*t)\\,0/0):d=3",
         "\"its loudness could not be measured (samples that are not numbers or infinite): "
         "converted as it is\""},
        {"infinite.wav", "aevalsrc=if(lt(t\\,1)\\,sin(2*PI*440*t)\\,1/0):d=3",
         "\"its loudness could not be measured"},
        {"silence.wav", "anullsrc=d=3", "\"it is silent: there is no loudness to bring"},
        {"short.wav", "sine=d=0.1", "\"it is too short to measure its loudness (under 0.4 s)"},
        {"hot.wav", "anoisesrc=color=pink:amplitude=1:d=4,volume=20dB", nullptr},
    };
    // All five sources go through one run, and --json gives one line per source.
    std::vector<std::string> args = {"--json",     "-p",  "WAV - CD Quality (44.1 kHz, 16-bit)",
                                     "--loudness", "-16", "-o",
                                     temp / "out"};
    for (const Case& c : cases) {
        // 32-bit float PCM keeps NaN, infinities and values above full scale, which integer PCM
        // could not hold.
        ASSERT_TRUE(albumtest::MakeMedia(temp / c.name, c.lavfi, {"-c:a", "pcm_f32le"})) << c.name;
        args.push_back(temp / c.name);
    }
    const mediatest::RunResult run = Convert(args);
    // The run succeeds even though four sources cannot be brought to the target, because each of
    // them is still converted.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const Case& c : cases) {
        const std::size_t line = run.output.find("{\"source\":\"" + (temp / c.name));
        ASSERT_NE(line, std::string::npos) << c.name << "\n" << run.output;
        // If the line has no newline after it, find returns npos and substr takes the rest of the
        // output.
        const std::string json = run.output.substr(line, run.output.find('\n', line) - line);
        EXPECT_NE(json.find("\"status\":\"converted\""), std::string::npos) << json;
        // A null expected reason means the JSON must carry "reason":null, which is the hot
        // source's case.
        const std::string reason =
            c.reason ? std::string("\"reason\":") + c.reason : "\"reason\":null";
        EXPECT_NE(json.find(reason), std::string::npos) << json;
    }
    // The human-readable line also carries the reason, after the output path and a comma.
    EXPECT_NE(run.output.find("converted: " + (temp / "short.wav") + " -> "), std::string::npos);
    EXPECT_NE(run.output.find(", it is too short to measure its loudness"), std::string::npos)
        << run.output;
    // The hot source must reach the target after conversion, and not only be converted as it is.
    const albumtest::R128 hot = albumtest::MeasureR128(temp / "out/hot.wav");
    ASSERT_TRUE(hot.ok);
    EXPECT_NEAR(hot.integrated, -16, 1.0);
}

TEST(CliAlbumTest, TracksKeepTheSheetsTagsWhetherProbedFirstOrNot) {
    TempFolder temp;
    ASSERT_TRUE(albumtest::MakeMedia(temp / "album.wav", kAlbum, {"-ar", "44100"}));
    WriteFile(temp / "album.cue", kSheet);
    // The same sheet is converted twice, once plainly and once with --probe, and each run writes
    // to a folder of its own.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--probe"}}) {
        const std::string label = options.empty() ? "not probed" : options[0];
        const std::string out = temp / (options.empty() ? "plain" : "probed");
        std::filesystem::create_directories(out);
        std::vector<std::string> args{"-q", "-p", "FLAC - Lossless (44.1 kHz)", "-o", out};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(temp / "album.cue");
        const mediatest::RunResult run = Convert(args);
        ASSERT_EQ(run.exitCode, 0) << label << ": " << run.output;
        // Title comes from the track's TITLE, artist and album from the sheet's PERFORMER and
        // TITLE, and the track number is written without its leading zero.
        for (const auto& [name, number] : {std::pair<std::string, std::string>{"One", "1"},
                                           std::pair<std::string, std::string>{"Two", "2"}}) {
            const auto tags = albumtest::ProbeTags(out + "/" + name + ".flac");
            // Checking count first turns a missing tag into a mismatch against an empty string
            // instead of an exception from at().
            EXPECT_EQ(tags.count("title") ? tags.at("title") : "", name) << label;
            EXPECT_EQ(tags.count("artist") ? tags.at("artist") : "", "Band") << label;
            EXPECT_EQ(tags.count("album") ? tags.at("album") : "", "Album") << label;
            EXPECT_EQ(tags.count("track") ? tags.at("track") : "", number) << label;
        }
    }
}

TEST(CliAlbumTest, RefusalsAndWrongLoudnessSayWhy) {
    TempFolder temp;
    WriteFile(temp / "lost.cue", "FILE \"gone.wav\" WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n");
    const mediatest::RunResult refused =
        Convert({"-o", temp.PathWithoutSlash(), temp / "lost.cue"});
    // A sheet that names a file that is not there is refused with exit code 1.
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("\"gone.wav\" that the cue sheet names is missing"),
              std::string::npos)
        << refused.output;
    // The words reach the user whole: past a NUL, and the limit of a sheet.
    WriteFile(temp / "nul.cue", "FILE \"gone\0.wav\" WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n"s);
    std::string thousand = "FILE \"gone.wav\" WAVE\n";
    for (int i = 1; i <= 1000; ++i) thousand += " TRACK 1 AUDIO\n INDEX 01 00:00:00\n";
    WriteFile(temp / "many.cue", thousand);
    const mediatest::RunResult told =
        Convert({"--json", "-o", temp.PathWithoutSlash(), temp / "nul.cue", temp / "many.cue"});
    EXPECT_EQ(told.exitCode, 1) << told.output;
    for (const char* words : {"\"gone?.wav\" that the cue sheet names is missing",
                              "line 2000: track \"1\" is past the limit of 999 tracks"}) {
        EXPECT_NE(told.output.find(words), std::string::npos) << words << "\n" << told.output;
    }
    // Bad loudness arguments exit with 2, which keeps them apart from the 1 of refused sheets.
    // args[1] labels which case failed.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--loudness", "-20", "x.wav"},
          std::vector<std::string>{"--loudness", "loud", "x.wav"},
          std::vector<std::string>{"--loudness-album", "x.wav"}}) {
        const mediatest::RunResult run = Convert(args);
        EXPECT_EQ(run.exitCode, 2) << args[1] << ": " << run.output;
    }
}

TEST(CliAlbumTest, OddTrackTitlesGiveVisibleOutputs) {
    // A NUL, 5,000 bytes, "." and "..": each a visible file of its own, whole.
    TempFolder temp;
    std::filesystem::create_directories(temp / "out");
    ASSERT_TRUE(albumtest::MakeMedia(temp / "album.wav", kAlbum, {"-ar", "44100"}));
    // Passing a length keeps the NUL inside the first title.
    const std::string titles[] = {std::string("A\0B", 3), std::string(5000, 'x'), ".", ".."};
    std::string sheet = "FILE \"album.wav\" WAVE\n";
    // Track i+1 starts at i seconds, so tracks 1 to 3 last 1 s each and track 4 runs from 3 s to
    // the 6 s end.
    for (int i = 0; i < 4; ++i) {
        sheet += "  TRACK 0" + std::to_string(i + 1) + " AUDIO\n    TITLE \"" + titles[i] +
                 "\"\n    INDEX 01 00:0" + std::to_string(i) + ":00\n";
    }
    WriteFile(temp / "odd.cue", sheet);
    const mediatest::RunResult run = Convert(
        {"-q", "-p", "WAV - CD Quality (44.1 kHz, 16-bit)", "-o", temp / "out", temp / "odd.cue"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The NUL becomes "_", "." and ".." fall back to their track numbers, and the 5000-byte title
    // is cut to 200 bytes. The list is in byte order, as std::sort leaves it.
    const std::vector<std::string> expected = {"A_B.wav", "Track 03.wav", "Track 04.wav",
                                               std::string(200, 'x') + ".wav"};
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp / "out")) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(albumtest::SampleCount(albumtest::Decode(temp / "out/A_B.wav")), 44100);
    // Track 4 runs from 3 s to the end of the 6 s source: 3 × 44100 samples.
    EXPECT_EQ(albumtest::SampleCount(albumtest::Decode(temp / "out/Track 04.wav")), 3 * 44100);
}

}  // namespace
