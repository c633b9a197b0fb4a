#pragma once

// What a probe found out about a media file: its verdict, its length, its tags.
// Header only: the probe library (QuillonMediaProbe) fills the same record the
// engine reads, without linking the engine.

#include <string>

#include "converter/engine/task/media_tags.h"
#include "converter/engine/task/probe_verdict.h"

namespace engine {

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
