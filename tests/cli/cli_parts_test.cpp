// The command-line converter's own parts: option parsing and the progress line.

#include <gtest/gtest.h>

#include <cstring>

#include "cli/batch_session.h"
#include "cli/cli_options.h"
#include "cli/input_list.h"
#include "cli/json_lines.h"
#include "cli/progress_view.h"
#include "cli/terminal_text.h"
#include "lingo/lingo.h"

namespace cli {
namespace {

// One call mixes attached values ("-pMP3 Audio", "-j3"), "--name=value" and "--name value". After
// "--", every argument is a file, even "-dash.wav" and "-o". Files before and after the options
// are kept in order.
TEST(CommandLine, ReadsEveryOptionInItsForms) {
    const ParseResult parsed = ParseCommandLine(
        {"-pMP3 Audio", "--output=/out", "--start", "00:00:01",     "--end=00:00:02",
         "a.wav",       "--sample-rate", "44100",   "--channels=1", "--bitrate",
         "128",         "--codec",       "LAME",    "--volume",     "200%",
         "-q",          "-j3",           "--probe", "--",           "-dash.wav",
         "-o"});
    ASSERT_EQ(parsed.error, "");
    const CliOptions& o = parsed.options;
    EXPECT_EQ(o.profile, "MP3 Audio");
    EXPECT_EQ(o.outputFolder, "/out");
    EXPECT_EQ(o.trimStart, "00:00:01");
    EXPECT_EQ(o.trimEnd, "00:00:02");
    EXPECT_EQ(o.sampleRate, "44100");
    EXPECT_EQ(o.channels, "1");
    EXPECT_EQ(o.bitrate, "128");
    EXPECT_EQ(o.codec, "LAME");
    EXPECT_EQ(o.volume, "200%");
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_TRUE(o.probe);
    EXPECT_EQ(ParseCommandLine({"--jobs=1", "a.wav"}).options.jobs, 1);
    // jobs is optional: without -j or --jobs it stays nullopt, which is distinct from an explicit
    // 1.
    EXPECT_EQ(ParseCommandLine({"a.wav"}).options.jobs, std::nullopt);
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.wav", "-dash.wav", "-o"}));
}

// Each list must produce a non-empty error. The jobs cases accept 1 and 3 but reject 0, -1, 65 and
// "2x".
TEST(CommandLine, RejectsWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad{
        {},                        // no files
        {"-q"},                    // still no files
        {"--bogus", "a.wav"},      // unknown option
        {"-x", "a.wav"},           // unknown short option
        {"a.wav", "-p"},           // value missing
        {"--quiet=yes", "a.wav"},  // a flag with a value
        {"--jobs", "0", "a.wav"},  // no worker
        {"-j", "2x", "a.wav"},     // not a number
        {"--jobs=65", "a.wav"},    // beyond the limit
        {"-j", "-1", "a.wav"},
        {"--existing", "replace", "a.wav"},  // only rename or skip
        {"-0", "a.wav"},                     // NUL-separated, but no list
    };
    for (const auto& args : bad) {
        EXPECT_NE(ParseCommandLine(args).error, "") << ::testing::PrintToString(args);
    }
    // Help, version and profile listing need no files, so each one parses alone without error.
    for (const auto& fine : {"--help", "-h", "--version", "--list-profiles"}) {
        EXPECT_EQ(ParseCommandLine({fine}).error, "") << fine;
    }
}

TEST(CommandLine, ReadsTheCollectionOptions) {
    const ParseResult parsed =
        ParseCommandLine({"--keep-folders", "--name", "{artist}/{title}", "--existing=skip",
                          "--from-list", "-", "-0", "--json"});
    // "--from-list -" takes the place of file arguments, and "-0" is accepted here only because a
    // list is given.
    ASSERT_EQ(parsed.error, "");  // a list stands in for files
    const CliOptions& o = parsed.options;
    EXPECT_TRUE(o.keepFolders);
    EXPECT_EQ(o.namePattern, "{artist}/{title}");
    EXPECT_TRUE(o.SkipExisting());
    EXPECT_EQ(o.fromList, "-");
    EXPECT_TRUE(o.nulSeparated);
    EXPECT_TRUE(o.json);
    // SkipExisting is true only for "skip"; "rename" parses but leaves it false.
    EXPECT_FALSE(ParseCommandLine({"--existing", "rename", "a"}).options.SkipExisting());
}

// The helper writes the text to a temporary file and rewinds it, so ReadPathList reads from the
// start.
TEST(PathList, LinesOrNulSeparatedNamesKeepEveryByte) {
    auto read = [](const std::string& text, bool nul) {
        std::FILE* in = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), in);
        std::rewind(in);
        std::vector<std::string> paths;
        std::string error;
        EXPECT_TRUE(ReadPathList(in, nul, &paths, &error));
        std::fclose(in);
        return paths;
    };
    // In line mode, the "\r" of a CRLF ending is dropped, and so is the empty line. A last line
    // without a newline still counts. The non-UTF-8 byte 0xff stays as it is.
    EXPECT_EQ(read("a b.mp3\r\n\n-dash\n/x/\xff.ogg", false),
              (std::vector<std::string>{"a b.mp3", "-dash", "/x/\xff.ogg"}));
    // The length is given because the literal holds NULs. The 20 bytes end after "c.wav", so the
    // last name has no closing NUL and is still read. The newline inside the first name survives.
    EXPECT_EQ(read(std::string("line\nbreak.mp3\0c.wav\0", 20), true),
              (std::vector<std::string>{"line\nbreak.mp3", "c.wav"}));
}

TEST(JsonLines, EveryNameBecomesValidJson) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain.mp3", "\"plain.mp3\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\nb\tc\x01", "\"a\\nb\\tc\\u0001\""},
        {"Caf\xc3\xa9 \xe2\x80\x94", "\"Caf\xc3\xa9 \xe2\x80\x94\""},  // UTF-8 stays
        {"bad\xff\xc3(", "\"bad\\ufffd\\ufffd(\""},                    // bytes that are no UTF-8
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},                 // a surrogate
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << text;
    // An empty output becomes JSON null, and 1.234 seconds is written with two decimals as 1.23.
    EXPECT_EQ(JsonResultLine("/a.wav", "", "failed", "damaged", 1.234),
              "{\"source\":\"/a.wav\",\"output\":null,\"status\":\"failed\","
              "\"reason\":\"damaged\",\"seconds\":1.23}");
}

TEST(ProgressLine, BarsMoveAsInTheProgressWindow) {
    std::FILE* sink = std::tmpfile();
    ProgressView view(ProgressView::Mode::Plain, sink);
    view.TaskStarted("File [1/2]", "Creating a.mp3");
    // Progress takes a timing pair, then the file and batch percentages.
    view.Progress({}, 40, 20);
    // Within a task both bars keep their highest value: 30 and 15 after 40 and 20 leave 40 and 20.
    view.Progress({}, 30, 15);  // neither bar moves back
    EXPECT_EQ(view.FileBar(), 40);
    EXPECT_EQ(view.BatchBar(), 20);
    view.FileDone();
    view.TaskStarted("File [2/2]", "Creating b.mp3");
    // After FileDone the file bar falls from 40 to 3.
    view.Progress({}, 3, 51);  // the file bar starts over after a finished task
    EXPECT_EQ(view.FileBar(), 3);
    // Values above 100 clip to a full bar of 100.
    view.Progress({}, 130, 120);  // beyond the clip: full bars
    EXPECT_EQ(view.FileBar(), 100);
    EXPECT_EQ(view.BatchBar(), 100);
    std::fclose(sink);
}

TEST(ProgressLine, FitsTheTerminalAndKeepsTheFileNameEnd) {
    std::FILE* sink = std::tmpfile();
    ProgressView view(ProgressView::Mode::Plain, sink);
    // The label mixes two-byte and double-width characters, so widths are checked with
    // DisplayWidth, not byte counts.
    view.TaskStarted("File [3/12]", "Creating " + std::string(60, 'x') + " Grüße 東京.mp3");
    // "emaining" matches both "Remaining" and "remaining", so this checks that no time figures
    // appear before Progress.
    EXPECT_EQ(view.ComposeLine(200).find("emaining"), std::string::npos);  // no figures yet
    // The pair is elapsed then remaining in milliseconds: 3000 shows as 00:00:03 below, and 2000
    // as an elapsed 00:00:02.
    view.Progress({1000, 3000}, 25, 18);
    // At every width the line leaves the last column free and keeps its "File [3/12]" prefix and
    // percentage. A long name is cut at its start, so its end survives.
    for (int columns : {40, 80, 200}) {
        const std::string line = view.ComposeLine(columns);
        EXPECT_LE(DisplayWidth(line), columns - 1) << line;
        EXPECT_EQ(line.rfind("File [3/12]", 0), 0u) << line;
        EXPECT_NE(line.find(" 25%"), std::string::npos) << line;
    }
    EXPECT_NE(view.ComposeLine(200).find("東京.mp3"), std::string::npos);
    EXPECT_NE(view.ComposeLine(200).find("Remaining time: 00:00:03"), std::string::npos);
    // At 80 columns the short "remaining" form replaces the full "Elapsed time / Remaining time"
    // text.
    EXPECT_NE(view.ComposeLine(80).find("remaining 00:00:03"), std::string::npos);
    // A remaining value of -1 shows as --:--:--.
    view.Progress({2000, -1}, 25, 18);  // a file of unknown length
    EXPECT_NE(view.ComposeLine(200).find("Elapsed time: 00:00:02 / Remaining time: --:--:--"),
              std::string::npos);
    EXPECT_NE(view.ComposeLine(80).find("remaining --:--:--"), std::string::npos);
    std::fclose(sink);
}

TEST(ProgressLine, SeveralFilesGetALineEachAndTheBatchLineBelow) {
    std::FILE* sink = std::tmpfile();
    ProgressView view(ProgressView::Mode::Plain, sink);
    // Each entry holds a label, a text, a timing pair and a percentage. Then come the batch
    // counter, the batch percentage and the batch timing.
    view.ShowMany({{"File [1/20]", "Creating " + std::string(50, 'a') + ".mp3", {1000, 4000}, 20},
                   {"File [2/20]", "Creating b.mp3", {}, 130}},
                  "[0/20]", 6, {1000, 100000});
    for (int columns : {30, 80, 200}) {
        const std::vector<std::string> lines = view.ComposeLines(columns);
        ASSERT_EQ(lines.size(), 3u);
        for (const auto& line : lines) EXPECT_LE(DisplayWidth(line), columns - 1) << line;
        EXPECT_EQ(lines[0].rfind("File [1/20]", 0), 0u) << lines[0];
        EXPECT_NE(lines[1].find("100%"), std::string::npos) << lines[1];  // never beyond full
        EXPECT_EQ(lines[2].rfind("Batch [0/20]", 0), 0u) << lines[2];
        EXPECT_NE(lines[2].find("6%"), std::string::npos) << lines[2];
    }
    EXPECT_NE(view.ComposeLines(80)[0].find("aaa.mp3"), std::string::npos);
    EXPECT_NE(view.ComposeLines(80)[0].find("remaining 00:00:04"), std::string::npos);
    // 100000 ms of remaining batch time formats as 00:01:40.
    EXPECT_NE(view.ComposeLines(200)[2].find("Remaining time: 00:01:40"), std::string::npos);
    // The batch bar never moves back.
    view.ShowMany({}, "[1/20]", 4, {});
    // The later call asks for 4, yet the bar stays at its earlier 6.
    EXPECT_EQ(view.BatchBar(), 6);
    std::fclose(sink);
}

TEST(ProgressLine, NamesWhatTheTaskDoesInTheSelectedLanguage) {
    // The expected words come from the language files in the build folder, so the test stops here
    // when none load.
    ASSERT_GT(InitLanguages(QUILLON_BUILD_DIR "/Lang/*.xml"), 0);
    ASSERT_EQ(SelectLanguage(0), 1);
    using engine::TaskActivity;
    EXPECT_EQ(TaskLabelText(engine::TaskLabel{TaskActivity::kConverting, "a.mp3"}),
              "Creating a.mp3");
    EXPECT_EQ(TaskLabelText(engine::TaskLabel{TaskActivity::kMeasuring, "Track 2"}),
              "Measuring Track 2");
    // With no label, the text is empty.
    EXPECT_EQ(TaskLabelText(std::nullopt), "");  // started, nothing named yet
}

TEST(TerminalText, NamesCannotSteerTheTerminal) {
    // ESC, newline and carriage return each become "?", so a file name cannot move the cursor or
    // clear the screen.
    EXPECT_EQ(Printable("a\033[2Jb\nc\rd"), "a?[2Jb?c?d");
    // "Grüße " takes 6 columns although ü and ß take two bytes each, and each of the two CJK
    // characters takes 2 columns, so the total is 10.
    EXPECT_EQ(DisplayWidth("Grüße 東京"), 10);
    // FitLeft keeps the end: 7 columns hold "..." (3) plus 東京 (4). "abc" already fits and comes
    // back unchanged.
    EXPECT_EQ(FitLeft("abcdef東京", 7), "...東京");
    EXPECT_EQ(FitLeft("abc", 7), "abc");
}

}  // namespace
}  // namespace cli
