#pragma once

// Reads a media file's length, verdict and tags with libavformat inside this
// process: the same answers the encoder's report gives, without starting it.

#include <functional>
#include <string>

#include "converter/engine/media_probe.h"

namespace engine {

// How much the library may read to learn the streams. Equal to the encoder's
// own defaults (so lengths agree with its report), but fixed here so that a
// file cannot make the probe read for long.
inline constexpr long long kProbeReadLimitBytes = 5000000;
inline constexpr long long kProbeAnalyzeLimitUs = 5000000;

// Opens `path` (a regular file; the caller checks) and reads its stream
// information. `stopped` (when given) and the deadline `timeoutMs` are checked
// between the library's reads, so either ends the probe within moments.
// Threads: any thread; probes may run on several threads at once.
ProbeOutcome ProbeMediaInProcess(const std::string& path, const std::function<bool()>& stopped,
                                 int timeoutMs);

// The result text for a container length in microseconds as the encoder
// prints and the report scanner reads it: rounded to hundredths, then cut to
// whole seconds ("HH:MM:SS").
std::string LengthText(long long microseconds);

}  // namespace engine
