#pragma once

// Which part of its source a task converts, as encoder words: the user's trim
// of a whole file, or a cue-sheet track with the trim inside it.

#include <cstdint>
#include <string>
#include <vector>

#include "converter/engine/task/media_record.h"

namespace engine {

struct CutWords {
    std::vector<std::string> start;   // "-ss", position; empty from the beginning
    std::vector<std::string> length;  // "-t", length; empty to the end
};

// A track's cut in its source, in microseconds: its start plus the trim's
// start, and its length less what the trim takes (-1: to the source's end).
struct TrackCut {
    int64_t startUs = 0;
    int64_t lengthUs = -1;
};
TrackCut TrackCutOf(const CMediaRecord& task);

// The words that cut `task` out of its source. They stand after the input, so
// the encoder decodes up to the start and cuts on the sample. A whole file:
// "-ss <trimStart>" unless it is "00:00:00", "-t <ClipSeconds>" unless trimEnd
// equals duration. A track: its start plus trimStart, and its length (less
// what the trim takes), in seconds with six decimals.
CutWords TaskCutWords(const CMediaRecord& task);

// Output words of a track: the album file's own tags and chapters left out,
// the track's tags in their place: from the metadata file given as the second
// input when `tagsFromFile`, else as "-metadata key=value" words (values cut
// as TagsForEncoder cuts them). Empty for a whole file.
std::vector<std::string> TrackTagWords(const CMediaRecord& task, bool tagsFromFile = false);

// "S.uuuuuu" of a microsecond count.
std::string SecondsText(int64_t microseconds);

// "HH:MM:SS" of a microsecond count (for the task list's length).
std::string ClockTextOfUs(int64_t microseconds);

}  // namespace engine
