#pragma once

// Asks about a media file before it becomes a task: its length, whether it can
// be used, its tags.

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "converter/engine/probe/probe_outcome.h"

namespace engine {

// True when something exists at `path` that, after following links, is not a
// regular file.
bool IsNonRegularFile(const std::string& path);

inline constexpr int kProbeTimeoutMs = 30000;

// Probes `path` on the calling thread. Only a regular file is probed. By
// default the media library reads the file in this process
// (ProbeMediaInProcess, from the library QuillonMediaProbe). The encoder is
// asked instead (ProbeMediaExternally) when that library cannot be loaded, or
// with the environment variable QUILLON_PROBE=external: a baseline to measure
// against and a way round a media library that disagrees with the encoder. A
// stop ends the probe within 100 ms; after `timeoutMs` without a result the
// probe ends with ProbeVerdict::kTimedOut (a file that never delivers data, an
// encoder that hangs).
ProbeOutcome ProbeMediaFully(const std::string& path, std::stop_token stop = {},
                             int timeoutMs = kProbeTimeoutMs);

// Runs the encoder with only "-i <path>" (no shell) and reads its report; a
// stop ends the encoder at once, and `timeoutMs` of silence ends the probe
// with ProbeVerdict::kTimedOut.
ProbeOutcome ProbeMediaExternally(const std::string& path, std::stop_token stop = {},
                                  int timeoutMs = kProbeTimeoutMs);

// The probe inside the program, loaded once (thread-safe) from the library
// QuillonMediaProbe beside the program; null when it cannot be loaded.
using MediaProbeEntry = void (*)(const std::string& path, const std::stop_token& stop,
                                 int timeoutMs, ProbeOutcome* outcome);
MediaProbeEntry LoadedInProcessProbe();

// Reads an encoder report line by line. Only the encoder's own duration line
// counts ("Duration:" at the start of a line after its indentation, not in a
// file name or a tag's value). An error text before any duration line settles
// the verdict: the encoder has given up on the file. Error texts count only in
// the encoder's messages, not in a name or a tag it shows, nor in the probed
// path itself (`pathArgument`, as the encoder was given it).
// Threads: used by one thread only.
class ProbeReportScanner {
public:
    explicit ProbeReportScanner(std::string pathArgument = {})
        : pathArgument_(std::move(pathArgument)) {}

    // Feeds one complete line. True when the verdict is settled (stop reading).
    bool FeedLine(std::string_view line);
    // The verdict so far: a length (known or not), one of the encoder's three
    // rejections (kUnknownFormat, kNoCodecParameters, kNoSuchFile), else
    // kNoAnswer (also for a duration line without a value).
    ProbeVerdict Verdict() const { return verdict_; }
    // The length as the report gave it: "HH:MM:SS" for kLength (the value
    // without its hundredths, as written), the stand-in "00:05:00" for
    // kLengthUnknown, else "".
    const std::string& Length() const { return length_; }
    // The reported duration in seconds, fraction included; nothing when none was
    // reported or it was "N/A".
    std::optional<double> DurationSeconds() const { return seconds_; }

private:
    std::string pathArgument_;
    ProbeVerdict verdict_ = ProbeVerdict::kNoAnswer;
    std::string length_;
    bool settled_ = false;
    std::optional<double> seconds_;
};

}  // namespace engine
