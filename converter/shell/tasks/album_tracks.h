#pragma once

#include "converter/shell/tasks/probe_workers.h"

// Cue sheets in the task list: a ".cue" file, or an album file with its sheet
// inside, becomes one row per track. The probe thread finds the tracks and
// hands them over in its answer.

// `probe` for plain files; a ".cue" file is read and every file it names goes
// through `probe`; a file that may hold a sheet (FLAC, Monkey's Audio,
// WavPack, TTA) is looked into after `probe` took it. Tracks go into the
// answer's `tracks`. A sheet that cannot be used gives the answer's
// `sheetRefusal`.
ProbeWorkers::ProbeFn WithAlbumTracks(ProbeWorkers::ProbeFn probe);
