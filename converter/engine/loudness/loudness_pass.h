#pragma once

// The measuring pass of even loudness: the encoder's EBU R128 scanner over
// each task (and, per album, over every task of its album) before the task is
// converted with the gain that reaches the target.

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "converter/engine/loudness/loudness.h"
#include "converter/engine/loudness/loudness_book.h"
#include "converter/engine/task/media_record.h"
#include "presetlib/profile_record.h"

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
    // Why no gain reaches the target, for the user; kNone when one does.
    LoudnessNote note = LoudnessNote::kNone;
};

// The album a task belongs to for per-album gain: the folder it was added
// with, or the cue sheet of a track added by itself; empty: the task is its
// own album.
std::string AlbumKeyOf(const CMediaRecord& task);

// What a measuring pass needs of its batch.
struct MeasuringContext {
    const std::vector<CMediaRecord*>& tasks;  // the batch's tasks, in list order
    const ProfileRecord& profile;             // the output's channels, volume and format
    const LoudnessOptions& options;
    LoudnessBook& book;    // what the batch's passes measured (each task once)
    std::stop_token stop;  // ends the pass within 100 ms
    // Task `measured` is being measured now (the file label says so).
    std::function<void(const CMediaRecord& measured)> measuring;
    // `position` seconds of the `measuredTotal` seconds this pass measures are
    // done; the conversion's own seconds come after them.
    std::function<void(double measuredTotal, double position)> progress;
};

// Measures task `number` (1-based) when the options ask for even loudness
// (per album: every task of its album not measured yet, each once in the
// batch, the measures kept in the book), telling `measuring` and `progress`
// as it goes. Nothing to do (an empty step) when loudness is off.
LoudnessStep PrepareLoudness(const MeasuringContext& context, int number);

// The encoder's words that measure `task` with `profile` (same cut, same
// channel count as the output): "-i <source> -vn <cut> -af ...ebur128...
// -f null -". `gainFilter`, when given, is applied before the scanner (the
// check of a limited track).
std::vector<std::string> MeasureArgs(const ProfileRecord& profile, const CMediaRecord& task,
                                     const std::string& gainFilter = {});

}  // namespace engine
