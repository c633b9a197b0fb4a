#pragma once

// Cue sheets: the text that describes an album ripped as one file (or a few)
// as a list of tracks with their start points.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The text as UTF-8: kept when it is valid UTF-8 (a byte-order mark dropped),
// otherwise read as Latin-1 and converted.
std::string CueTextAsUtf8(std::string_view bytes);

// Reads a sheet: TITLE, PERFORMER, FILE, TRACK, INDEX 01 (mm:ss:ff with 75
// frames a second), REM DATE and REM GENRE; other commands are skipped. Values
// may stand in double quotes. An INDEX 01 under a later FILE line than its
// TRACK (gaps appended to the track before) puts the track in that file. An
// error text (and an empty sheet) when a track number is below 1, it holds no
// track with a start, or a track's start is not after the one before in its file.
CueSheet ParseCueSheet(std::string_view utf8Text, std::string* error);

// "mm:ss:ff" in microseconds; -1 when the text is not of that form.
int64_t ParseCueTime(std::string_view text);

}  // namespace engine
