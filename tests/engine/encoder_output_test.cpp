// Lines of the encoder's output, its time= field and the probe's report.

#include "converter/engine/encoder/encoder_output.h"

#include <gtest/gtest.h>

#include "converter/engine/probe/media_probe.h"

namespace engine {
namespace {

// Feed returns only complete lines, cut at '\r' or '\n'. A "\r\n" pair ends one line without
// adding an empty one. The unterminated tail "video:0kB au" is held until a later Feed completes
// it or Finish returns it, and Finish gives nullopt once nothing is held.
TEST(EncoderLineSplitterTest, SplitsOnCarriageReturnAndNewline) {
    EncoderLineSplitter splitter;
    // Progress lines end with '\r', others with '\n' (as the encoder writes them).
    const auto lines = splitter.Feed(
        "Stream #0:0: Audio\nsize=N/A time=00:00:00.02 bitrate=N/A speed=N/A    \r"
        "size=N/A time=00:00:05.00 bitrate=N/A speed=2.97e+03x    \r\nvideo:0kB au");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Stream #0:0: Audio");
    EXPECT_EQ(lines[2], "size=N/A time=00:00:05.00 bitrate=N/A speed=2.97e+03x    ");
    EXPECT_TRUE(splitter.Feed("dio:431kB").empty());
    EXPECT_EQ(splitter.Finish(), "video:0kB audio:431kB");
    EXPECT_EQ(splitter.Finish(), std::nullopt);
}

// The splitter joins the pieces before the line ends, so "ti" + "me=" still reads as the time
// field.
TEST(EncoderLineSplitterTest, TimeFieldAcrossTwoReadsIsKept) {
    EncoderLineSplitter splitter;
    EXPECT_TRUE(splitter.Feed("size=     235kB ti").empty());
    const auto lines = splitter.Feed("me=00:00:30.01 bitrate=  64.1kbits/s speed= 257x    \r");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(ParseTimeField(lines[0]), 30.01);
}

// A line of kMaxLineLength + 10 characters comes out as one full-length piece and a 10-character
// rest, so no held line grows past the limit.
TEST(EncoderLineSplitterTest, OverlongLineComesOutInPieces) {
    EncoderLineSplitter splitter;
    const std::string longLine(EncoderLineSplitter::kMaxLineLength + 10, 'x');
    const auto lines = splitter.Feed(longLine + "\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), EncoderLineSplitter::kMaxLineLength);
    EXPECT_EQ(lines[1].size(), 10u);
}

// time= takes the clock form or plain seconds, even with "bitrate" written right after the number.
// N/A, an empty value, or a line with only Duration: gives nullopt.
TEST(ParseTimeFieldTest, RealEncoderLines) {
    const struct {
        const char* line;
        std::optional<double> seconds;
    } cases[] = {
        // The encoder of this system (clock form).
        {"size=N/A time=00:00:00.02 bitrate=N/A speed=N/A    ", 0.02},
        {"size=N/A time=00:00:05.00 bitrate=N/A speed=2.97e+03x    ", 5.0},
        {"size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    ", 0.0},
        {"size=     235kB time=00:00:30.01 bitrate=  64.1kbits/s speed= 257x    ", 30.01},
        {"size=    1024kB time=01:02:03.50 bitrate= 135.3kbits/s speed=41.2x", 3723.5},
        {"size=N/A time=-00:00:00.02 bitrate=N/A speed=N/A", -0.02},
        // Older encoders: seconds.
        {"size= 1024kB time=12.50 bitrate= 670.2kbits/s", 12.5},
        {"size= 1024kB time=12.50bitrate= 670.2kbits/s", 12.5},
        // Nothing usable.
        {"size=N/A time=N/A bitrate=N/A speed=N/A", std::nullopt},
        {"size= 1024kB time=", std::nullopt},
        {"  Duration: 00:00:30.04, start: 0.025057, bitrate: 64 kb/s", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto seconds = ParseTimeField(c.line);
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.line;
        if (seconds) {
            EXPECT_NEAR(*seconds, *c.seconds, 1e-9) << c.line;
        }
    }
}

// The length keeps the clock without its fraction: 00:03:25.47 becomes 00:03:25. Duration N/A
// gives kLengthUnknown with 00:05:00. The "no such file" text matches in any case. Text inside a
// quoted name or a Metadata field decides nothing, and a progress line with Duration: gives
// kNoAnswer.
TEST(ProbeReportScannerTest, ReportLinesGiveTheVerdictAndLength) {
    using V = ProbeVerdict;
    const struct {
        std::vector<std::string> lines;
        ProbeVerdict verdict;
        std::string length;
    } cases[] = {
        {{"Input #0, mp3, from 'a.mp3':",
          "  Duration: 00:03:25.47, start: 0.000000, bitrate: 64 kb/s"},
         V::kLength,
         "00:03:25"},
        {{"  Duration: N/A, bitrate: N/A"}, V::kLengthUnknown, "00:05:00"},
        {{"  Duration: 00:3"}, V::kLength, "00:3"},  // a short value is taken as it is
        {{"/nonexist.wav: No such file or directory"}, V::kNoSuchFile, ""},
        {{"x.wav: no such file or directory"}, V::kNoSuchFile, ""},
        {{"junk.wav: Invalid data found when processing input"}, V::kUnknownFormat, ""},
        {{"junk.wav: Unknown format"}, V::kUnknownFormat, ""},
        {{"[mp3 @ 0x5580] Could not find codec parameters for stream 0 (Audio: mp3, 0 channels)",
          "x.mp3: could not find codec parameters"},
         V::kNoCodecParameters,
         ""},
        // An error before the duration line ends the probe: random bytes named .mp3.
        {{"[mp3 @ 0x1] Format mp3 detected only with low score of 1, misdetection possible!",
          "[mp3 @ 0x1] Could not find codec parameters for stream 0 (Audio: mp3, 0 channels)",
          "Input #0, mp3, from 'j.mp3':", "  Duration: N/A, start: 0.000000, bitrate: N/A"},
         V::kNoCodecParameters,
         ""},
        // "Duration:" and error texts in a name or a tag decide nothing.
        {{"Input #0, wav, from '/m/Duration: 12:34:56.wav':", "  Metadata:",
          "    title           : Duration: 00:00:01.00",
          "    comment         : No such file or directory",
          "  Duration: 00:00:04.00, bitrate: 1411 kb/s"},
         V::kLength,
         "00:00:04"},
        {{"Input #0, wav, from 'Unknown format.wav':", "  Duration: 00:00:02.50, bitrate: 1 kb/s"},
         V::kLength,
         "00:00:02"},
        {{"size=1kB time=00:00:01.00 Duration: 00:00:09.00"}, V::kNoAnswer, ""},
        {{"ffmpeg version 5.1", "At least one output file must be specified"}, V::kNoAnswer, ""},
        {{}, V::kNoAnswer, ""},
    };
    for (const auto& c : cases) {
        ProbeReportScanner scanner;
        bool settled = false;
        // The call comes before "||", so every line is fed even after one has settled the report.
        for (const std::string& line : c.lines) settled = scanner.FeedLine(line) || settled;
        const std::string last = c.lines.empty() ? "" : c.lines.back();
        EXPECT_EQ(scanner.Verdict(), c.verdict) << last;
        EXPECT_EQ(scanner.Length(), c.length) << last;
        EXPECT_EQ(settled, c.verdict != V::kNoAnswer) << last;
    }
    // A duration line without a value settles the report without a length.
    ProbeReportScanner empty;
    EXPECT_TRUE(empty.FeedLine("  Duration:"));
    EXPECT_EQ(empty.Verdict(), V::kNoAnswer);
    EXPECT_EQ(empty.Length(), "");
}

TEST(ProbeReportScannerTest, DurationAcrossTwoReadsIsFound) {
    EncoderLineSplitter splitter;
    ProbeReportScanner scanner;
    bool settled = false;
    for (const char* chunk : {"Input #0, wav, from 'a.wav':\n  Durat", "ion: 00:03:25.47, start"}) {
        for (const std::string& line : splitter.Feed(chunk))
            settled = scanner.FeedLine(line) || settled;
    }
    // The duration line has had no newline yet, so it stays inside the splitter and the scanner
    // hasn't seen it.
    EXPECT_FALSE(settled);  // the line is not complete yet
    // Plain assignment is enough because this Feed gives out only the finished duration line.
    for (const std::string& line : splitter.Feed(": 0.000000\n")) settled = scanner.FeedLine(line);
    EXPECT_TRUE(settled);
    EXPECT_EQ(scanner.Length(), "00:03:25");
}

TEST(ProbeReportScannerTest, TheProbedPathItselfIsNoErrorText) {
    // A missing file named after an error text is still a missing file.
    ProbeReportScanner scanner("file:Unknown format.wav");
    EXPECT_TRUE(scanner.FeedLine("file:Unknown format.wav: No such file or directory"));
    EXPECT_EQ(scanner.Verdict(), ProbeVerdict::kNoSuchFile);
}

// The error verdicts and a timeout turn a file away. A length, an unknown length, no answer or a
// stop do not.
TEST(ProbeVerdictTest, OnlyTheErrorVerdictsTurnAFileAway) {
    using V = ProbeVerdict;
    for (const V verdict : {V::kUnknownFormat, V::kNoCodecParameters, V::kNoSuchFile,
                            V::kNotRegularFile, V::kTimedOut}) {
        EXPECT_TRUE(RejectsFile(verdict)) << static_cast<int>(verdict);
    }
    for (const V verdict : {V::kLength, V::kLengthUnknown, V::kNoAnswer, V::kStopped}) {
        EXPECT_FALSE(RejectsFile(verdict)) << static_cast<int>(verdict);
    }
}

}  // namespace
}  // namespace engine
