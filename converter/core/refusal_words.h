#pragma once

// Why an added file is turned away, in the words both front ends show: the
// probe's verdict and a cue sheet's refusal.

#include <string>

#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/probe/media_probe.h"

namespace core {

// The probe's own words for a verdict that turns a file away ("Unknown
// format", "could not find codec parameters", "no such file or directory",
// "not a regular file", "the encoder did not answer in time"); "no answer"
// when the probe gave none or was stopped; empty for a length.
std::string ProbeVerdictWords(engine::ProbeVerdict verdict);

// Why a cue sheet gives no tracks ("the file "a.wav" that the cue sheet names
// is missing", "line 3: a TRACK before any FILE", ...).
std::string CueRefusalWords(const engine::CueRefusal& refusal);

}  // namespace core
