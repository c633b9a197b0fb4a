#pragma once

// What becomes of a file the user adds: one task, one task per track of a cue
// sheet (a ".cue" file, or a sheet inside the audio file), or a refusal.

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/task/media_record.h"

namespace engine {

struct AddedFile {
    // The file's probe: a rejecting verdict refuses it. For a ".cue" file it
    // is not run (kNoAnswer), or kStopped when a stop ended the probes of the
    // files the sheet names.
    ProbeOutcome probe;
    // Why a ".cue" file is refused; nothing when it is taken (or was stopped).
    std::optional<CueRefusal> refusal;
    // The tracks when the file is (or holds) a cue sheet; empty for a plain
    // file, which becomes one task from `probe`.
    std::vector<CMediaRecord> tracks;
};

// Whether `path` may hold a cue sheet of its own by its name alone: a FLAC,
// Monkey's Audio, WavPack or TTA file (any case). What a front end looks into
// before it probes anything else.
bool MayHoldEmbeddedSheetByName(const std::string& path);

// Whether `path` may hold a cue sheet of its own, from what its probe found:
// a CUESHEET tag, a FLAC file with chapters (its CUESHEET block), or, when the
// probe could not tell tags and chapters apart (the encoder's report), a FLAC,
// Monkey's Audio, WavPack or TTA file. Only these are looked into, which costs
// one more encoder run each.
bool MayHoldEmbeddedSheet(const std::string& path, const ProbeOutcome& probed);

// Probes `path` (at most `timeoutMs` for each encoder run; a stop ends it
// within 100 ms). A ".cue" path gives the sheet's tracks or its refusal; an
// audio file is probed, and a FLAC file or one whose tags carry a cue sheet
// (also a Monkey's Audio, WavPack or TTA file, which keep their sheets in
// tags) is looked into for a sheet of two tracks or more. `probe`, when given,
// probes the file (or each file a sheet names) in place of ProbeMediaFully;
// `timeoutMs` then does not apply, and a probe that gave up should say so in
// its outcome's verdict (kStopped).
AddedFile ExamineAddedFile(const std::string& path, std::stop_token stop = {},
                           int timeoutMs = kProbeTimeoutMs, const CueProbe& probe = {});

}  // namespace engine
