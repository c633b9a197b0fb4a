/*
 * Turns the engine's task results into sentences from the "MsgBox" section of the selected
 * language's texts, with "%1", "%2" placeholders filled by FillIn. FailureWords picks one headline
 * reason for a failed task by a fixed priority. FailureDetails adds the encoder's own lines only
 * where that headline leaves them unsaid, so the two are meant to be shown together. The remaining
 * functions each fill one text with counts, names or clock times.
 */
#include "converter/core/outcome_words.h"

#include <algorithm>

#include "converter/engine/text/clock_text.h"
#include "lingo/lingo.h"

namespace core {
namespace {

std::string Text(const char* key) {
    return GetLanguageText("MsgBox", key);
}

std::string Filled(const char* key, const std::vector<std::string>& values) {
    return FillIn(Text(key), values);
}

std::string Joined(const std::vector<std::string>& lines, std::string_view separator) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += separator;
        text += line;
    }
    return text;
}

// The words of a cause the worker found; empty for kNone.
std::string CauseWords(engine::FailureCause cause, const engine::CauseDetail& detail) {
    using engine::FailureCause;
    // Each cause fills its own text with the detail fields it needs, in placeholder order; a
    // cannot-create-folder cause gives %1 the path and %2 the system error.
    switch (cause) {
        case FailureCause::kNone:
            return {};
        case FailureCause::kEncoderCannotStart:
            return Filled("FailEncoderCannotStart", {detail.path, detail.systemError});
        case FailureCause::kCannotStartForTask:
            return Filled("FailCannotStartForFile", {detail.systemError});
        case FailureCause::kSourceCannotOpen:
            return Filled("FailSourceCannotOpen", {detail.systemError});
        case FailureCause::kNotRegularFile:
            return Text("FailNotRegularFile");
        case FailureCause::kNotAudioProfile:
            return Text("FailNotAudioProfile");
        case FailureCause::kCannotCreateFolder:
            return Filled("FailCannotCreateFolder", {detail.path, detail.systemError});
        case FailureCause::kOutputFolderRefused:
            return Filled("FailOutputFolderRefused", {detail.systemError});
        case FailureCause::kEncoderKilled:
            // The signal number goes in as decimal text, so signal 9 fills %1 with "9".
            return Filled("FailEncoderKilled", {std::to_string(detail.signal)});
        case FailureCause::kOutputFolderGone:
            return Text("FailOutputFolderGone");
        case FailureCause::kSourceGone:
            return Text("FailSourceGone");
        case FailureCause::kCannotNameOutput:
            return Filled("FailCannotNameOutput", {detail.path, detail.systemError});
    }
    // Reached only for a value outside the listed causes, which then gives no words.
    return {};
}

std::string Clock(double seconds) {
    // Seconds are held between 0 and 4,000,000 before becoming milliseconds, so the product (at
    // most 4e9) fits uint32_t and a negative time cannot wrap; 51.2 s becomes 51200 ms.
    return engine::FormatClock(static_cast<uint32_t>(std::clamp(seconds, 0.0, 4e6) * 1000));
}

}  // namespace

std::string FillIn(std::string_view text, const std::vector<std::string>& values) {
    std::string filled;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        // For a character below '1' the subtraction wraps to a huge index, but the range check on
        // next rejects it before the index is used.
        const std::size_t index = static_cast<std::size_t>(next - '1');
        // Only one digit is read. "%10" is value 1 followed by "0", and "%3" with two values stays
        // as written. In "%%1" the first '%' is kept and the second is filled.
        if (text[at] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            filled += values[index];
            // The value goes to the output and scanning continues in the text, so a value holding
            // "%1" is never itself replaced.
            ++at;
        } else {
            filled += text[at];
        }
    }
    return filled;
}

namespace {

// An input the encoder could not read: a missing file and a FIFO or folder are
// told as such, anything else as a file of unknown format.
std::string InputFailureWords(engine::ProbeVerdict verdict) {
    // Every verdict other than a missing file or a non-regular file falls through to the
    // unknown-format text, including a probe that timed out or gave no answer.
    switch (verdict) {
        case engine::ProbeVerdict::kNoSuchFile:
            return Text("FailNoSuchFile");
        case engine::ProbeVerdict::kNotRegularFile:
            return Text("FailNotRegularFile");
        case engine::ProbeVerdict::kUnknownFormat:
        case engine::ProbeVerdict::kNoCodecParameters:
        case engine::ProbeVerdict::kTimedOut:
        case engine::ProbeVerdict::kLength:
        case engine::ProbeVerdict::kLengthUnknown:
        case engine::ProbeVerdict::kNoAnswer:
        case engine::ProbeVerdict::kStopped:
            break;
    }
    return Text("FailUnknownFormat");
}

}  // namespace

std::string FailureWords(const engine::TaskResult& result) {
    // What happened around the encoder (a signal, the output folder or the
    // source gone) comes first; the encoder's last lines are its details.
    if (engine::IsOutsideCause(result.cause)) return CauseWords(result.cause, result.causeDetail);
    // A missing audio stream outranks causes found inside the task, the input error and the
    // encoder's lines.
    if (result.noAudioStream) return Text("FailNoAudio");
    if (result.cause != engine::FailureCause::kNone) {
        return CauseWords(result.cause, result.causeDetail);
    }
    if (result.inputError) return InputFailureWords(*result.inputError);
    // With any encoder line the general encoder text is used and FailureDetails supplies that
    // line; with none, the exit code is the only detail given.
    if (!result.lastEncoderLine.empty()) return Text("FailEncoder");
    return Filled("FailEncoderSilent", {std::to_string(result.exitCode)});
}

std::string FailureDetails(const engine::TaskResult& result, std::string_view lineBreak) {
    if (engine::IsOutsideCause(result.cause)) {
        // For an outside cause all the remembered last lines are shown, joined by lineBreak, since
        // the headline says nothing about them.
        if (result.lastEncoderLines.empty()) return {};
        return Filled("EncoderReported", {Joined(result.lastEncoderLines, lineBreak)});
    }
    // An unreadable input and the worker's own findings are said whole by the words.
    if (result.lastEncoderLine.empty() || result.inputError ||
        result.cause != engine::FailureCause::kNone) {
        return {};
    }
    // Otherwise only the single last line is shown, and only when no input error or cause already
    // accounts for the failure.
    return Filled("EncoderReported", {result.lastEncoderLine});
}

std::string EndedEarlyWords(const engine::TaskResult& result) {
    if (!result.EndedEarly()) return {};
    // The written seconds fill %1 and the announced length fills %2, both as clock texts.
    return Filled("EndedEarly", {Clock(result.writtenSeconds), Clock(result.expectedSeconds)});
}

std::string LoudnessNoteWords(const engine::TaskResult& result) {
    switch (result.loudnessNote) {
        case engine::LoudnessNote::kNone:
            return {};
        case engine::LoudnessNote::kNotMeasurable:
            return Text("LoudnessNotMeasurable");
        case engine::LoudnessNote::kSilent:
            return Text("LoudnessSilent");
        case engine::LoudnessNote::kTooShort:
            return Text("LoudnessTooShort");
    }
    return {};
}

std::string OverlongRingtoneWords(const std::string& name, int32_t seconds) {
    // %1 gets the ringtone's name and %2 its length in seconds.
    return Filled("RingtoneTooLong", {name, std::to_string(seconds)});
}

std::string ByAnotherRunWords(std::size_t converted, std::size_t count) {
    // %1 is how many files the other run converted and %2 the whole count.
    return Filled("ConvertedByAnotherRun", {std::to_string(converted), std::to_string(count)});
}

std::string SkippedWords(std::size_t skipped, std::size_t count) {
    return Filled("SkippedExisting", {std::to_string(skipped), std::to_string(count)});
}

}  // namespace core
