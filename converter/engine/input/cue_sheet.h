#pragma once

// Cue sheets: the text that describes an album ripped as one file (or a few)
// as a list of tracks with their start points.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/probe/probe_outcome.h"

namespace engine {

struct CueTrack {
    int number = 0;
    std::string title;
    std::string performer;  // the sheet's performer when the track names none
    std::string file;       // the FILE entry its INDEX 01 stands under, as written
    int64_t startUs = -1;   // INDEX 01 in microseconds; -1 when the track has none
};

struct CueSheet {
    std::string title;  // the album
    std::string performer;
    std::string date;                // REM DATE
    std::string genre;               // REM GENRE
    std::vector<std::string> files;  // every FILE entry in order, as written
    std::vector<CueTrack> tracks;
};

// Why a cue sheet gives no tracks, with what the words for it name.
struct CueRefusal {
    enum class Reason {
        kSheetUnreadable,        // the sheet's file cannot be opened; `verdict`
                                 // kNotRegularFile: it is a pipe, device or folder
        kSheetTooLarge,          // far larger than any sheet
        kTrackBeforeFile,        // `line`: a TRACK before any FILE
        kBadTrackNumber,         // `line`, `text`: the number as written
        kTooManyTracks,          // `line`, `text`: a track past kMaxCueTracks, its number as written
        kBadIndexTime,           // `line`, `text`: the INDEX 01 time as written
        kNoTrackWithStart,       // no track has an INDEX 01
        kTrackNotAfterPrevious,  // `track` starts where the one before it does, or earlier
        kFileMissing,            // `file`: the FILE entry as written names nothing
        kFileUnreadable,         // `file`, `verdict`: its probe did not take it
        kTrackPastFileEnd,       // `track` starts after the end of `file`
    };
    Reason reason = Reason::kSheetUnreadable;
    std::size_t line = 0;  // the sheet's line, counted from 1
    int track = 0;         // the track number
    std::string text{};    // the value as the sheet writes it
    std::string file{};    // a FILE entry as the sheet writes it
    // What the probe of `file` said: a rejecting verdict, kNoAnswer or kStopped.
    ProbeVerdict verdict = ProbeVerdict::kNoAnswer;
};

// The most tracks a sheet may hold, and the highest track number (a CD holds
// at most 99; sheets of other sources number further, never this far).
inline constexpr int kMaxCueTracks = 999;

// The text as UTF-8: kept when it is valid UTF-8 (a byte-order mark dropped),
// otherwise read as Latin-1 and converted.
std::string CueTextAsUtf8(std::string_view bytes);

// Reads a sheet: TITLE, PERFORMER, FILE, TRACK, INDEX 01 (mm:ss:ff with 75
// frames a second), REM DATE and REM GENRE; other commands are skipped. Values
// may stand in double quotes. An INDEX 01 under a later FILE line than its
// TRACK (gaps appended to the track before) puts the track in that file. A
// refusal (and an empty sheet) when a TRACK comes before any FILE, a track
// number is below 1, the sheet numbers or holds more than kMaxCueTracks tracks, an INDEX 01 time is
// broken, it holds no track with a start, or a track's start is not after the one before in its
// file.
CueSheet ParseCueSheet(std::string_view utf8Text, std::optional<CueRefusal>* refusal);

// "mm:ss:ff" in microseconds; -1 when the text is not of that form.
int64_t ParseCueTime(std::string_view text);

}  // namespace engine
