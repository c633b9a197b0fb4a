#pragma once

// Asks about a media file before it becomes a task: its length, whether it can
// be used, its tags.

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "converter/engine/probe/probe_outcome.h"

namespace engine {

// True for the texts that reject a file: the encoder's three and our two.
bool IsProbeError(std::string_view result);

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
// probe ends with kProbeTimedOut (a file that never delivers data, an encoder
// that hangs).
ProbeOutcome ProbeMediaFully(const std::string& path, std::stop_token stop = {},
                             int timeoutMs = kProbeTimeoutMs);

// Runs the encoder with only "-i <path>" (no shell) and reads its report; a
// stop ends the encoder at once, and `timeoutMs` of silence ends the probe
// with kProbeTimedOut.
ProbeOutcome ProbeMediaExternally(const std::string& path, std::stop_token stop = {},
                                  int timeoutMs = kProbeTimeoutMs);

// The probe inside the program, loaded once (thread-safe) from the library
// QuillonMediaProbe beside the program; null when it cannot be loaded.
using MediaProbeEntry = void (*)(const std::string& path, const std::stop_token& stop,
                                 int timeoutMs, ProbeOutcome* outcome);
MediaProbeEntry LoadedInProcessProbe();

// The result text of ProbeMediaFully: the duration "HH:MM:SS" (fraction cut
// off), "00:05:00" when the file gives no length, one of the error texts, or the
// empty text when the probe could not run or the report held none of these.
std::string ProbeMedia(const std::string& path);

// Reads an encoder report line by line. Only the encoder's own duration line
// counts ("Duration:" at the start of a line after its indentation, not in a
// file name or a tag's value). An error text before any duration line settles
// the result: the encoder has given up on the file. Error texts count only in
// the encoder's messages, not in a name or a tag it shows, nor in the probed
// path itself (`pathArgument`, as the encoder was given it).
// Threads: used by one thread only.
class ProbeReportScanner {
public:
    explicit ProbeReportScanner(std::string pathArgument = {})
        : pathArgument_(std::move(pathArgument)) {}

    // Feeds one complete line. True when the result is settled (stop reading).
    bool FeedLine(std::string_view line);
    // The result so far: the duration or the error text, else "".
    std::string Result() const;
    // The duration line said "N/A": the result is the stand-in "00:05:00".
    bool LengthUnknown() const { return lengthUnknown_; }
    // The reported duration in seconds, fraction included; nothing when none was
    // reported or it was "N/A".
    std::optional<double> DurationSeconds() const { return seconds_; }

private:
    std::string pathArgument_;
    std::string result_;
    bool settled_ = false;
    bool lengthUnknown_ = false;
    std::optional<double> seconds_;
};

}  // namespace engine
