/*
 * Turns the engine's refusal codes into the sentences both front ends show. ProbeVerdictWords maps
 * a probe verdict to a fixed phrase. CueRefusalWords builds a cue sheet's reason from the
 * refusal's reason code, adding its line number, quoted text or file, or track number; for an
 * unreadable named file it adds the probe verdict's phrase in brackets. Text that comes from the
 * sheet passes through Quoted first, so no control character reaches the message.
 */
#include "converter/core/refusal_words.h"

namespace core {
namespace {

// A value as the sheet writes it, in quotes; its control characters (a NUL
// would end the message wherever it is shown) as '?'.
std::string Quoted(const std::string& text) {
    // Works on a copy. Each byte below 0x20 or equal to 0x7F becomes '?', so "a\tb" is shown as
    // "a?b" in quotes; bytes from 0x80 up are kept, which leaves multi-byte UTF-8 intact.
    std::string shown = text;
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return "\"" + shown + "\"";
}

std::string LineOf(const engine::CueRefusal& refusal) {
    return "line " + std::to_string(refusal.line) + ": ";
}

std::string SheetFile(const engine::CueRefusal& refusal) {
    return "the file " + Quoted(refusal.file) + " that the cue sheet names";
}

}  // namespace

std::string ProbeVerdictWords(engine::ProbeVerdict verdict) {
    switch (verdict) {
        case engine::ProbeVerdict::kUnknownFormat:
            return "Unknown format";
        case engine::ProbeVerdict::kNoCodecParameters:
            return "could not find codec parameters";
        case engine::ProbeVerdict::kNoSuchFile:
            return "no such file or directory";
        case engine::ProbeVerdict::kNotRegularFile:
            return "not a regular file";
        case engine::ProbeVerdict::kTimedOut:
            return "the encoder did not answer in time";
        case engine::ProbeVerdict::kNoAnswer:
        case engine::ProbeVerdict::kStopped:
            return "no answer";
        // A length is no refusal, so both length verdicts fall out of the switch and give the
        // empty string.
        case engine::ProbeVerdict::kLength:
        case engine::ProbeVerdict::kLengthUnknown:
            break;
    }
    return "";
}

std::string CueRefusalWords(const engine::CueRefusal& refusal) {
    using Reason = engine::CueRefusal::Reason;
    switch (refusal.reason) {
        case Reason::kSheetUnreadable:
            // The verdict only refines the wording here: a file that is not regular gets its own
            // bracket, and any other verdict gets the plain sentence.
            return refusal.verdict == engine::ProbeVerdict::kNotRegularFile
                       ? "the cue sheet cannot be read (not a regular file)"
                       : "the cue sheet cannot be read";
        case Reason::kSheetTooLarge:
            return "the file is too large for a cue sheet";
        case Reason::kTrackBeforeFile:
            return LineOf(refusal) + "a TRACK before any FILE";
        case Reason::kBadTrackNumber:
            return LineOf(refusal) + "the track number " + Quoted(refusal.text) +
                   " is not a whole number from 1 up";
        case Reason::kTooManyTracks:
            // The limit is the engine's kMaxCueTracks, written out at run time.
            return LineOf(refusal) + "track " + Quoted(refusal.text) + " is past the limit of " +
                   std::to_string(engine::kMaxCueTracks) + " tracks a cue sheet may hold";
        case Reason::kBadIndexTime:
            return LineOf(refusal) + "the time " + Quoted(refusal.text) + " is not mm:ss:ff";
        case Reason::kNoTrackWithStart:
            return "the cue sheet lists no track with a start (INDEX 01)";
        case Reason::kTrackNotAfterPrevious:
            return "track " + std::to_string(refusal.track) +
                   " does not start after the track before it";
        case Reason::kFileMissing:
            return SheetFile(refusal) + " is missing";
        case Reason::kFileUnreadable:
            return SheetFile(refusal) + " cannot be read (" + ProbeVerdictWords(refusal.verdict) +
                   ")";
        case Reason::kTrackPastFileEnd:
            return "track " + std::to_string(refusal.track) + " starts after the end of " +
                   Quoted(refusal.file);
    }
    // Reached only for a reason value outside the listed enumerators, which gives an empty string.
    return "";
}

}  // namespace core
