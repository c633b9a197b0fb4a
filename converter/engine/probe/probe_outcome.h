#pragma once

// What a probe of a media file found, whichever way it was read (in this
// process or from the encoder's report), and the result texts it may hold.

#include <string>
#include <string_view>

#include "converter/engine/task/media_tags.h"

namespace engine {

// Result texts besides a duration "HH:MM:SS".
inline constexpr std::string_view kProbeNotAvailableDuration = "00:05:00";
inline constexpr std::string_view kProbeUnknownFormat = "Unknown format";
inline constexpr std::string_view kProbeNoCodecParameters = "could not find codec parameters";
inline constexpr std::string_view kProbeNoSuchFile = "no such file or directory";
// Our own results: the path names a FIFO, device, socket or folder (never
// handed to the encoder), or the encoder did not answer within the time limit.
inline constexpr std::string_view kProbeNotRegularFile = "not a regular file";
inline constexpr std::string_view kProbeTimedOut = "the encoder did not answer in time";

struct ProbeOutcome {
    std::string result;          // as ProbeMedia returns it; empty when stopped
    bool lengthUnknown = false;  // result is the stand-in "00:05:00" for "N/A"
    bool stopped = false;        // the caller's stop ended it
    MediaTags tags;              // the file's tags, when the probe read any
    // Chapters the container lists (a FLAC CUESHEET block shows as chapters);
    // -1 when the probe cannot tell (the encoder's report).
    int chapters = -1;
};

}  // namespace engine
