#pragma once

// The measuring pass of even loudness: the encoder's EBU R128 scanner over
// each task (and, per album, over every task of its album) before the task is
// converted with the gain that reaches the target.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "converter/engine/batch/conversion_job.h"
#include "converter/engine/batch/conversion_observer.h"

namespace engine {

// What the measuring decided for one task.
struct LoudnessStep {
    bool stopped = false;  // the user's stop ended the measuring
    // Output words for the conversion: "-af <gain filter>" and/or
    // "-metadata REPLAYGAIN_...=..."; empty when nothing changes.
    std::vector<std::string> outputWords;
    // Seconds this worker measured before converting: the file bar counts
    // them ahead of the conversion.
    double measuredSeconds = 0;
    std::string logLine;  // what was measured and what is done about it
};

// The album a task belongs to for per-album gain: the folder it was added
// with, or the cue sheet of a track added by itself; empty: the task is its
// own album.
std::string AlbumKeyOf(const CMediaRecord& task);

// Measures task `number` (1-based) when job.loudness asks for even loudness
// (per album: every task of its album not measured yet, each once in the
// batch, the measures kept in job.loudnessBook). The file label reads
// "<MeasuringFile text> <name>" meanwhile and progress counts through the
// measuring and the conversion to come. Stops within 100 ms of
// job.stopRequested. Nothing to do (an empty step) when loudness is off.
LoudnessStep PrepareLoudness(ConversionJob& job, int number, ConversionObserver& observer,
                             uint32_t startMs);

// The encoder's words that measure `task` with the job's profile (same cut,
// same channel count as the output): "-i <source> -vn <cut> -af ...ebur128...
// -f null -". `gainFilter`, when given, is applied before the scanner (the
// check of a limited track).
std::vector<std::string> MeasureArgs(const ConversionJob& job, const CMediaRecord& task,
                                     const std::string& gainFilter = {});

// Progress of a task converted after `measuredSeconds` of measuring: the
// conversion's `position` counts after them, out of both together.
void ReportPassProgress(const ConversionJob& job, int number, double measuredSeconds,
                        double position, uint32_t elapsedMs, ConversionObserver& observer);

}  // namespace engine
