// The words for what became of a task, the one place both front ends take
// them from: every cause the worker finds and every way the encoder's own
// report ends a task, with the encoder's words that go into the details.

#include "converter/core/outcome_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lingo/lingo.h"

namespace core {
namespace {

using engine::FailureCause;
using engine::ProbeVerdict;
using engine::TaskResult;

// Each test loads the language files from the source tree, requires exactly two of them, and
// selects the first, English, whose words the expectations spell out.
class OutcomeWordsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitLanguages(QUILLON_SOURCE_DIR "/data/Lang/*.xml"), 2);
        ASSERT_EQ(SelectLanguage(0), 1);  // English
    }
};

// Builds a result that ended in an encoder failure with the given cause; the detail carries the
// signal, path and system error that the words fill in.
TaskResult Failed(FailureCause cause, engine::CauseDetail detail = {}) {
    TaskResult result;
    result.status = engine::TaskStatus::kEncoderFailed;
    result.cause = cause;
    result.causeDetail = std::move(detail);
    return result;
}

// A failure with no cause of its own, known only from the exit code and what the encoder printed;
// lastEncoderLine is set to the last of the lines.
TaskResult EncoderSaid(std::vector<std::string> lines, int exitCode = 1) {
    TaskResult result = Failed(FailureCause::kNone);
    result.exitCode = exitCode;
    if (!lines.empty()) result.lastEncoderLine = lines.back();
    result.lastEncoderLines = std::move(lines);
    return result;
}

TEST_F(OutcomeWordsTest, EveryFailureHasItsWordsAndTheEncodersOwnOnlyWhereTheyAddToThem) {
    struct Case {
        const char* what;
        TaskResult result;
        const char* words;
        const char* details;
    };
    // Killed by signal 9 with no audio stream as well: the signal decides the words, and the
    // encoder's lines still go into the details.
    TaskResult killed =
        Failed(FailureCause::kEncoderKilled, {.signal = 9, .path = {}, .systemError = {}});
    killed.lastEncoderLines = {"size=    4688kB time=00:00:02.00", "video:0kB audio:4688kB"};
    killed.lastEncoderLine = killed.lastEncoderLines.back();
    killed.noAudioStream = true;  // what happened around the encoder comes first
    TaskResult sourceGone = Failed(FailureCause::kSourceGone);
    sourceGone.lastEncoderLines = {"a.wav: I/O error"};
    sourceGone.lastEncoderLine = "a.wav: I/O error";
    TaskResult notRegular = Failed(FailureCause::kNotRegularFile);
    notRegular.inputError = ProbeVerdict::kNotRegularFile;
    TaskResult noAudio = EncoderSaid({"Output file #0 does not contain any stream"});
    noAudio.noAudioStream = true;
    // Where the probe's verdict explains the input, as for a missing or damaged file, the words
    // come from that verdict and the encoder's line is left out of the details. With no verdict,
    // as for noAudio, the line stays.
    TaskResult missing = EncoderSaid({"a.wav: No such file or directory"});
    missing.inputError = ProbeVerdict::kNoSuchFile;
    TaskResult damaged = EncoderSaid({"a.mp3: Invalid data found when processing input"});
    damaged.inputError = ProbeVerdict::kUnknownFormat;
    // A start failure carries its own status; its words show the encoder's path and then the
    // system's message.
    TaskResult noStart =
        Failed(FailureCause::kEncoderCannotStart,
               {.signal = 0,
                .path = "/q/codecs/coder",
                .systemError = "cannot run /q/codecs/coder: No such file or directory"});
    noStart.status = engine::TaskStatus::kFailedToStart;

    // Each case checks the words and the details together. Details are empty unless encoder lines
    // were kept; then they begin with "the encoder reported: " and join the lines with a line
    // break.
    const Case cases[] = {
        {"no encoder", noStart,
         "the encoder cannot be started (/q/codecs/coder: cannot run /q/codecs/coder: No such "
         "file or directory)",
         ""},
        {"a command the system refuses",
         Failed(FailureCause::kCannotStartForTask,
                {.signal = 0, .path = {}, .systemError = "Argument list too long"}),
         "the encoder could not be started for this file (Argument list too long)", ""},
        {"a path past the system's limit",
         Failed(FailureCause::kSourceCannotOpen,
                {.signal = 0, .path = {}, .systemError = "File name too long"}),
         "the source file cannot be opened (File name too long)", ""},
        {"a FIFO", notRegular, "it is not a regular file", ""},
        {"a video profile", Failed(FailureCause::kNotAudioProfile),
         "the profile does not make an audio file", ""},
        {"a file where a folder goes",
         Failed(FailureCause::kCannotCreateFolder,
                {.signal = 0, .path = "/out/Band", .systemError = "File exists"}),
         "the output file could not be written (cannot create the folder /out/Band: File exists)",
         ""},
        {"a read-only folder",
         Failed(FailureCause::kOutputFolderRefused,
                {.signal = 0, .path = {}, .systemError = "Permission denied"}),
         "the output file could not be written (cannot create a file in the output folder: "
         "Permission denied)",
         ""},
        {"killed", killed, "the encoder was stopped by signal 9",
         "the encoder reported: size=    4688kB time=00:00:02.00\nvideo:0kB audio:4688kB"},
        {"output folder removed", Failed(FailureCause::kOutputFolderGone),
         "the output folder no longer exists", ""},
        {"source removed", sourceGone, "the source file no longer exists",
         "the encoder reported: a.wav: I/O error"},
        {"a name too long",
         Failed(FailureCause::kCannotNameOutput,
                {.signal = 0, .path = "/out/a.mp3", .systemError = "File name too long"}),
         "the output file could not be written (cannot give the converted file its name "
         "/out/a.mp3: File name too long)",
         ""},
        {"no sound", noAudio, "it has no audio",
         "the encoder reported: Output file #0 does not contain any stream"},
        {"gone before it ran", missing, "the file no longer exists", ""},
        {"damaged", damaged, "its format is unknown or the file is damaged", ""},
        {"the encoder's error", EncoderSaid({"a.wav: Invalid data found when processing input"}),
         "the encoder could not convert it",
         "the encoder reported: a.wav: Invalid data found when processing input"},
        {"a silent encoder", EncoderSaid({}, 1), "the encoder ended with error code 1", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureWords(c.result), c.words) << c.what;
        EXPECT_EQ(FailureDetails(c.result), c.details) << c.what;
    }
    // The command line puts the encoder's lines on one line.
    EXPECT_EQ(FailureDetails(killed, "; "),
              "the encoder reported: size=    4688kB time=00:00:02.00; video:0kB audio:4688kB");

    // Every cause is said in the other language too, not in English.
    ASSERT_EQ(SelectLanguage(1), 1);
    // English text returned here fails the check, as does an empty one.
    for (const Case& c : cases) {
        const std::string words = FailureWords(c.result);
        EXPECT_FALSE(words.empty()) << c.what;
        EXPECT_NE(words, c.words) << c.what;
    }
}

// A default result has no written length, so it did not end early. 51.4 of 300 seconds shows as
// 00:00:51 of 00:05:00, with whole seconds truncated.
TEST_F(OutcomeWordsTest, EndedEarlySkippedAndRingtoneWordsFillTheirFigures) {
    TaskResult result;
    result.status = engine::TaskStatus::kDone;
    EXPECT_EQ(EndedEarlyWords(result), "");
    result.writtenSeconds = 51.4;
    result.expectedSeconds = 300;
    EXPECT_EQ(EndedEarlyWords(result), "ended early (00:00:51 of 00:05:00)");
    // The skipped counts fill the first and second place of the sentence; the ringtone words name
    // the file and its length against the 40-second limit their text states.
    EXPECT_EQ(SkippedWords(1, 2), "1 of 2 files were skipped: their output exists already.");
    EXPECT_EQ(OverlongRingtoneWords("a.m4r", 42),
              "a.m4r is 42 seconds long: phones take ringtones of at most 40 seconds. Trim it "
              "with Start Time and End Time to use it as a ringtone.");
}

// Places are numbered from 1 and may repeat or come in any order. Each value goes in as it is, so
// a %2 inside a value stays. A place with no value, such as %3 with only one value, and a % not
// followed by a place number both stay in the text.
TEST(FillIn, PutsEachValueInItsPlaceOnceAndLeavesAPlaceWithoutOne) {
    EXPECT_EQ(FillIn("%1 of %2", {"3", "5"}), "3 of 5");
    EXPECT_EQ(FillIn("%2, %1 and %1", {"a", "b"}), "b, a and a");
    // A value is not searched again: a file named "%2.wav" stays as it is.
    EXPECT_EQ(FillIn("%1 is %2 seconds long", {"%2.wav", "42"}), "%2.wav is 42 seconds long");
    EXPECT_EQ(FillIn("%1 and %3, 100%", {"x"}), "x and %3, 100%");
}

}  // namespace
}  // namespace core
