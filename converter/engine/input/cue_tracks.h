#pragma once

// Tasks from cue sheets: one task per track, for a ".cue" file or for an
// audio file that carries its sheet inside (a CUESHEET tag, or FLAC's own
// CUESHEET block, which the encoder shows as chapters).

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "converter/engine/input/cue_sheet.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/task/media_record.h"

namespace engine {

struct CueTracks {
    std::vector<CMediaRecord> tasks;    // in the sheet's order
    std::optional<CueRefusal> refusal;  // why the sheet was refused; nothing when not
};

// Probes one audio file named by a sheet (ProbeMediaFully in the program).
using CueProbe = std::function<ProbeOutcome(const std::string& path)>;

// True for a path ending in ".cue" (any case).
bool IsCueSheetPath(const std::string& path);

// The tasks of the sheet at `cuePath`: each track on the file its FILE entry
// names (relative to the sheet's folder), from its INDEX 01 to the next
// track's in the same file or to the end of its file. Title, performer,
// album, album artist, track number, date and genre become the task's tags.
// A sheet that cannot be read, names a file that is missing or unreadable, or
// starts a track past the end of its file is refused as a whole.
CueTracks TracksOfCueFile(const std::string& cuePath, const CueProbe& probe);

// The files the sheet at `cuePath` names, resolved as TracksOfCueFile does;
// empty when the sheet cannot be read.
std::vector<std::string> FilesOfCueFile(const std::string& cuePath);

// The same for a sheet already read, its files resolved against `folder`.
CueTracks TracksOfSheet(const CueSheet& sheet, const std::string& folder, const CueProbe& probe,
                        const std::string& sheetPath);

// What an audio file says of its tracks.
struct EmbeddedSheet {
    std::string cueText;  // a CUESHEET tag's text; empty when none
    // FLAC's CUESHEET block: each track's start in microseconds.
    std::vector<int64_t> chapterStartsUs;
};

// True when the file at `path` starts with FLAC's mark "fLaC": a FLAC file,
// whatever its name (only its chapters stand for a CUESHEET block).
bool StartsWithFlacMark(const std::string& path);

// Reads the file's tags and chapters through the encoder ("-f ffmetadata"); a
// stop ends it within 100 ms. Chapters count only for a FLAC file (the other
// formats' chapters are no album's tracks).
EmbeddedSheet ReadEmbeddedSheet(const std::string& path, std::stop_token stop = {});

// The tasks of an audio file with a sheet inside (`probed`: its probe), or
// nothing (no error) when it holds no sheet of two tracks or more. A sheet's
// FILE entries are ignored: every track is in this file.
CueTracks TracksOfEmbeddedSheet(const std::string& path, const ProbeOutcome& probed,
                                const EmbeddedSheet& embedded);

// Parses the text of "-f ffmetadata" output into an EmbeddedSheet (`isFlac`:
// chapters count).
EmbeddedSheet ParseFfmetadata(std::string_view text, bool isFlac);

}  // namespace engine
