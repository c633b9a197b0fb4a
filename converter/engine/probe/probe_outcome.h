#pragma once

// What a probe found out about a media file: its verdict, its length, its tags.
// Header only: the probe library (QuillonMediaProbe) fills the same record the
// engine reads, without linking the engine.

#include <string>

#include "converter/engine/task/media_tags.h"

namespace engine {

// What a probe made of a file.
enum class ProbeVerdict {
    kLength,             // usable; its length is known
    kLengthUnknown,      // usable; the encoder gave no length ("N/A")
    kUnknownFormat,      // the encoder does not know the format, or the file is damaged
    kNoCodecParameters,  // the encoder could not make out the streams
    kNoSuchFile,         // nothing at the path
    kNotRegularFile,     // a FIFO, device, socket or folder (never handed to the encoder)
    kTimedOut,           // no result within the time limit
    kNoAnswer,           // the probe could not run, or the report held no verdict
    kStopped,            // the caller's stop ended it
};

// True for the verdicts that turn a file away.
constexpr bool RejectsFile(ProbeVerdict verdict) {
    switch (verdict) {
        case ProbeVerdict::kUnknownFormat:
        case ProbeVerdict::kNoCodecParameters:
        case ProbeVerdict::kNoSuchFile:
        case ProbeVerdict::kNotRegularFile:
        case ProbeVerdict::kTimedOut:
            return true;
        case ProbeVerdict::kLength:
        case ProbeVerdict::kLengthUnknown:
        case ProbeVerdict::kNoAnswer:
        case ProbeVerdict::kStopped:
            break;
    }
    return false;
}

// The length that stands in for one the encoder did not know.
inline constexpr const char* kUnknownLengthStandIn = "00:05:00";

struct ProbeOutcome {
    ProbeVerdict verdict = ProbeVerdict::kNoAnswer;
    // The length as the task record keeps it: "HH:MM:SS" (fraction cut off) for
    // kLength, the stand-in "00:05:00" for kLengthUnknown, empty otherwise.
    std::string length;
    MediaTags tags;  // the file's tags, when the probe read any
    // Chapters the container lists (a FLAC CUESHEET block shows as chapters);
    // -1 when the probe cannot tell (the encoder's report).
    int chapters = -1;

    // The file can become a task (kLength or kLengthUnknown).
    bool Usable() const {
        return verdict == ProbeVerdict::kLength || verdict == ProbeVerdict::kLengthUnknown;
    }
    bool LengthUnknown() const { return verdict == ProbeVerdict::kLengthUnknown; }
    bool Stopped() const { return verdict == ProbeVerdict::kStopped; }
};

}  // namespace engine
