#pragma once

// Reads a media file's length, verdict and tags with libavformat inside this
// process: the same answers the encoder's report gives, without starting it.

#include <stop_token>
#include <string>

#include "converter/engine/probe/probe_outcome.h"

// What the library QuillonMediaProbe shows to its users (symbols are hidden by default).
#define QUILLON_MEDIA_PROBE_API __attribute__((visibility("default")))

namespace engine {

// How much the library may read to learn the streams. Equal to the encoder's
// own defaults (so lengths agree with its report), but fixed here so that a
// file cannot make the probe read for long.
inline constexpr long long kProbeReadLimitBytes = 5000000;
inline constexpr long long kProbeAnalyzeLimitUs = 5000000;
// How much of a file the probe reads in all. The limits above count only
// what the library makes out as packets: in a file it cannot make out (50 GB
// of zeros named x.mp3) it would read on to the end, its buffers growing with
// what it read. Far more than any header holds (a Matroska file's attached
// fonts, an MP4 index at the end, a large cover): past it the file ends for
// the library, which decides with what it has read.
inline constexpr long long kProbeReadBudgetBytes = 64LL << 20;

// These live in the library QuillonMediaProbe, which ProbeMediaFully loads at
// its first call (LoadedInProcessProbe); a program that links it may call
// them directly.

// Opens `path` (a regular file; the caller checks) and reads its stream
// information. The stop and the deadline `timeoutMs` are checked between the
// library's reads, so either ends the probe within moments.
// Threads: any thread; probes may run on several threads at once.
QUILLON_MEDIA_PROBE_API ProbeOutcome ProbeMediaInProcess(const std::string& path,
                                                         const std::stop_token& stop,
                                                         int timeoutMs);

// The length text for a container length in microseconds as the encoder
// prints and the report scanner reads it: rounded to hundredths, then cut to
// whole seconds ("HH:MM:SS").
QUILLON_MEDIA_PROBE_API std::string LengthText(long long microseconds);

// The name of the library file and of its entry point, for loading it.
inline constexpr const char* kMediaProbeLibrary = "libQuillonMediaProbe.so";
inline constexpr const char* kMediaProbeEntry = "QuillonProbeMediaInProcess";

}  // namespace engine

// The entry point looked up by name: ProbeMediaInProcess into *outcome.
extern "C" QUILLON_MEDIA_PROBE_API void QuillonProbeMediaInProcess(const std::string& path,
                                                                   const std::stop_token& stop,
                                                                   int timeoutMs,
                                                                   engine::ProbeOutcome* outcome);
