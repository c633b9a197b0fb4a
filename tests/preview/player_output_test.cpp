// Reading the player's output: lines captured from the installed player (in
// fixtures/) and single lines in every state, plus the line splitter.

#include "converter/preview/player_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/temp_folder.h"

using preview::OutputEvent;
using preview::OutputLineSplitter;
using preview::ParseOutputLine;
using preview::PlayerMediaInfo;
using preview::PlayerState;

namespace {

std::string Fixture(const std::string& name) {
    // QUILLON_SOURCE_DIR must be defined at build time; the fixtures are read from the source
    // tree, not the build folder.
    return ReadFile(std::string(QUILLON_SOURCE_DIR) + "/tests/preview/fixtures/" + name);
}

// Every line of `text` through the splitter, fed in chunks of `chunk` bytes.
std::vector<std::string> SplitAll(const std::string& text, std::size_t chunk) {
    OutputLineSplitter splitter;
    std::vector<std::string> lines;
    std::size_t fed = 0;
    // Zero-byte appends keep the loop going after the input is used up, until the splitter has
    // handed out everything it holds.
    while (fed < text.size() || splitter.HasBytes()) {
        // Room caps each append, so the splitter is never given more than it can hold. A line
        // longer than that comes out in pieces.
        const std::size_t take = std::min({chunk, splitter.Room(), text.size() - fed});
        splitter.Append(text.data() + fed, take);
        fed += take;
        // Exactly one TakeLine follows each Append. As the two-byte case at the end shows, a line
        // that has not ended yet is handed out as it stands.
        if (splitter.HasBytes()) lines.push_back(splitter.TakeLine());
    }
    return lines;
}

struct ReadResult {
    PlayerMediaInfo info;
    // A run begins in Launching, the only state in which identification lines and markers count.
    PlayerState state = PlayerState::Launching;
    std::vector<std::string> startLines;  // lines that started playback
    std::vector<std::string> exitLines;   // lines that ended the launch
};

// What a run makes of the captured output, the way the driver reads it:
// repeats skipped, the state following the markers.
ReadResult ReadRun(const std::string& output) {
    ReadResult run;
    std::string last;
    for (const std::string& line : SplitAll(output, 4096)) {
        // A line is dropped only when it equals the line kept just before it. The same text later,
        // after a different line, is read again.
        if (line.empty() || line == last) continue;
        last = line;
        // The parser is given the current state, so the same line can be a marker in Launching and
        // nothing in Playing. The state only advances here, on markers.
        switch (ParseOutputLine(line, run.state, run.info)) {
            case OutputEvent::StartMarker:
                run.startLines.push_back(line);
                run.state = PlayerState::Playing;
                break;
            case OutputEvent::ExitMarker:
                run.exitLines.push_back(line);
                run.state = PlayerState::Stopped;
                break;
            case OutputEvent::None:
                break;
        }
    }
    return run;
}

}  // namespace

TEST(PlayerOutput, CapturedVideoRunIdentifiesAndStartsAtTheVideoOutput) {
    const ReadResult run = ReadRun(Fixture("video_run.txt"));
    ASSERT_EQ(run.startLines.size(), 1u);
    EXPECT_EQ(run.startLines[0].rfind("VO: [null]", 0), 0u);
    // The captured run ends with an "Exiting" line after playback started, and in Playing that
    // gives no marker.
    EXPECT_TRUE(run.exitLines.empty());  // "Exiting" while playing is not a failure
    EXPECT_EQ(run.state, PlayerState::Playing);
    const PlayerMediaInfo& info = run.info;
    EXPECT_TRUE(info.hasVideo);
    EXPECT_EQ(info.length, 10);
    // Time answers are cut toward zero, so 5.6 gives 5.
    EXPECT_EQ(info.position, 5);  // the last answer, 5.6
    EXPECT_EQ(info.videoCodec, "ffodivx");
    EXPECT_EQ(info.videoBitrate, 313344);
    EXPECT_FLOAT_EQ(info.videoFrameRate, 25.0f);
    EXPECT_EQ(info.videoWidth, 320);
    EXPECT_EQ(info.videoHeight, 240);
    EXPECT_EQ(info.audioFormat, "85");
    EXPECT_EQ(info.audioCodec, "mpg123");
    EXPECT_EQ(info.audioRate, 44100);  // the later, decoded value
    EXPECT_EQ(info.audioChannels, 2);
    EXPECT_EQ(info.audioBitrate, 64000);
    EXPECT_EQ(info.title, "-");
}

TEST(PlayerOutput, CapturedAudioRunStartsAtStartingPlayback) {
    const ReadResult run = ReadRun(Fixture("audio_run.txt"));
    ASSERT_EQ(run.startLines.size(), 1u);
    // Without video, no VO line starts the run; the "Starting playback..." line does.
    EXPECT_EQ(run.startLines[0], "Starting playback...");
    EXPECT_FALSE(run.info.hasVideo);
    EXPECT_EQ(run.info.length, 8);
    EXPECT_EQ(run.info.position, 0);
    EXPECT_TRUE(run.info.videoCodec.empty());
    EXPECT_EQ(run.info.videoWidth, 320);  // start values stay without video
}

TEST(PlayerOutput, CapturedUnreadableFilesEndTheLaunch) {
    const ReadResult run = ReadRun(Fixture("unreadable_runs.txt"));
    EXPECT_TRUE(run.startLines.empty());
    ASSERT_FALSE(run.exitLines.empty());
    // Only the first exit line is checked; later ones arrive in Stopped and give no marker.
    EXPECT_EQ(run.exitLines[0], "Exiting... (End of file)");
    EXPECT_EQ(run.state, PlayerState::Stopped);
}

TEST(PlayerOutput, CapturedTagsAndCacheLines) {
    const ReadResult run = ReadRun(Fixture("identification_lines.txt"));
    EXPECT_EQ(run.info.title, "Test Tone");
    EXPECT_EQ(run.info.artist, "Quillon");
    EXPECT_EQ(run.info.album, "Bench");
    EXPECT_EQ(run.info.genre, "Noise");
    // The fixture's cache lines leave the fill at zero.
    EXPECT_FLOAT_EQ(run.info.cacheFill, 0.0f);
}

TEST(PlayerOutput, SingleLinesInEachState) {
    using Check = std::function<bool(const PlayerMediaInfo&)>;
    struct Case {
        std::string line;
        PlayerState state;
        OutputEvent event;
        Check check;
    };
    const PlayerState L = PlayerState::Launching;
    const PlayerState P = PlayerState::Playing;
    const PlayerState S = PlayerState::Stopped;
    // Builds a check for one exact value; untouched is the check for a line that must change
    // nothing.
    auto position = [](int v) { return [v](const PlayerMediaInfo& i) { return i.position == v; }; };
    auto length = [](int v) { return [v](const PlayerMediaInfo& i) { return i.length == v; }; };
    // These are the start values of PlayerMediaInfo plus the preset position 7: length 0, hasVideo
    // true, title "-".
    auto untouched = [](const PlayerMediaInfo& i) {
        return i.position == 7 && i.length == 0 && i.hasVideo && i.title == "-";
    };
    // Answers update the position in any state. 12.9 gives 12, while negative, empty or
    // non-numeric answers leave 7, and huge ones are clamped to 359999. ID_LENGTH counts only in
    // Launching, where empty or negative input sets 0.
    const Case cases[] = {
        // answers, in any state
        {"ANS_TIME_POSITION=12.9", P, OutputEvent::None, position(12)},
        {"ANS_TIME_POSITION=12.9", L, OutputEvent::None, position(12)},
        {"ANS_TIME_POSITION=0.0", S, OutputEvent::None, position(0)},
        {"ANS_TIME_POSITION=-3.2", P, OutputEvent::None, position(7)},
        {"ANS_TIME_POSITION=400000.0", P, OutputEvent::None, position(359999)},
        {"ANS_TIME_POSITION=99999999999999999999", P, OutputEvent::None, position(359999)},
        {"ANS_TIME_POSITION=", P, OutputEvent::None, position(7)},
        {"ANS_TIME_POSITION=n/a", P, OutputEvent::None, position(7)},
        // identification, only while launching
        {"ID_LENGTH=600.25", L, OutputEvent::None, length(600)},
        {"ID_LENGTH=400000.00", L, OutputEvent::None, length(359999)},
        {"ID_LENGTH=", L, OutputEvent::None, length(0)},
        {"ID_LENGTH=-2023", L, OutputEvent::None, length(0)},
        {"ID_LENGTH=600.25", P, OutputEvent::None, untouched},
        {"Cache fill: 250.00% (1 bytes)", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.cacheFill == 100.0f; }},
        {"Cache fill: 42.50% (1 bytes)", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.cacheFill == 42.5f; }},
        // damaged output: a percentage stays within 0 and 100, no number is no value
        {"Cache fill: -23.00% (1 bytes)", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.cacheFill == 0.0f; }},
        {"Cache fill: nan% (1 bytes)", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.cacheFill == 0.0f; }},
        {"ID_VIDEO_FPS=inf", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.videoFrameRate == 0.0f; }},
        {"ID_CLIP_INFO_name=Intro", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.clipName == "Intro"; }},
        {"ID_CLIP_INFO_author=Ann", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.clipAuthor == "Ann"; }},
        {"ID_CLIP_INFO_copyright=(c) me", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.clipCopyright == "(c) me"; }},
        {" name: Clip", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.title == "Clip"; }},
        {" author: Bob", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.artist == "Bob"; }},
        {"ID_VIDEO_WIDTH=1920", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.videoWidth == 1920; }},
        {"ID_VIDEO_HEIGHT=", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.videoHeight == 240; }},
        {"ID_AUDIO_BITRATE=128000", L, OutputEvent::None,
         [](const PlayerMediaInfo& i) { return i.audioBitrate == 128000; }},
        // markers for a video file (has video is the start value)
        {"VO: [gl] 278x216 => 278x216 Planar YV12", L, OutputEvent::StartMarker, untouched},
        {"  VO: [gl] 278x216", L, OutputEvent::None, untouched},
        {"Starting playback...", L, OutputEvent::None, untouched},
        {"VO: [gl] 278x216", P, OutputEvent::None, untouched},
        {"Exiting... (End of file)", L, OutputEvent::ExitMarker, untouched},
        {"Exiting... (Quit)", P, OutputEvent::None, untouched},
        {"MPlayer interrupted by signal 15 in module: play_audio", L, OutputEvent::ExitMarker,
         untouched},
        {"Exiting... (End of file)", S, OutputEvent::None, untouched},
        // only the player's own status lines end a run, not a file's name in a line
        {"Playing Exiting song.wav.", L, OutputEvent::None, untouched},
        {"Playing /music/interrupted take.wav.", L, OutputEvent::None, untouched},
        {"Failed to open Exiting.wav.", L, OutputEvent::None, untouched},
    };
    for (const Case& c : cases) {
        PlayerMediaInfo info;
        // Presetting 7 tells a line that leaves the position alone apart from one that sets it to
        // 0.
        info.position = 7;
        EXPECT_EQ(ParseOutputLine(c.line, c.state, info), c.event) << c.line;
        EXPECT_TRUE(c.check(info)) << c.line;
    }
}

TEST(PlayerOutput, AudioOnlyStartsAtStartingNotAtTheVideoOutput) {
    PlayerMediaInfo info;
    // "Video: no video" clears hasVideo. After that, the VO line no longer starts the run and
    // "Starting playback..." does.
    EXPECT_EQ(ParseOutputLine("Video: no video", PlayerState::Launching, info), OutputEvent::None);
    EXPECT_FALSE(info.hasVideo);
    EXPECT_EQ(ParseOutputLine("VO: [null] 278x216", PlayerState::Launching, info),
              OutputEvent::None);
    EXPECT_EQ(ParseOutputLine("Starting playback...", PlayerState::Launching, info),
              OutputEvent::StartMarker);
}

TEST(PlayerOutput, SplitterCutsAtLineEndsAndAtEightyBytes) {
    const std::string longLine(100, 'x');
    // Trailing blanks and the CR of CRLF are cut, and a lone CR ends a line. Leading blanks stay.
    // The 100-byte line comes out as 80 bytes and then the remaining 20.
    const std::vector<std::string> lines =
        SplitAll("ID_LENGTH=5.00  \r\nA\rB\n\n  lead kept \t\n" + longLine + "\n", 4096);
    const std::vector<std::string> expected = {
        "ID_LENGTH=5.00",    "", "A", "B", "", "  lead kept", std::string(80, 'x'),
        std::string(20, 'x')};
    EXPECT_EQ(lines, expected);
    // Bytes that arrive in pieces are taken as they stand, as the player reads them.
    EXPECT_EQ(SplitAll("abc\n", 2), std::vector<std::string>({"ab", "c"}));
}
