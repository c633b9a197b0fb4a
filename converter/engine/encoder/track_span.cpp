/*
 * Turns a task's trim and its cue-sheet track position into the encoder's cut words and a track's
 * tag words. TrackCutOf combines the track's start and length with the user's trim, in
 * microseconds. TaskCutWords uses that cut for tracks and the raw trim texts for whole files.
 * TrackTagWords swaps the album file's tags for the track's own.
 */
#include "converter/engine/encoder/track_span.h"

#include <algorithm>
#include <cstdio>

#include "converter/engine/encoder/tag_file.h"
#include "converter/engine/text/clock_text.h"

namespace engine {

std::string SecondsText(int64_t microseconds) {
    char text[48];
    // For example, 83500000 µs gives "83.500000".
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(microseconds / 1000000),
                  static_cast<long long>(microseconds % 1000000));
    return text;
}

std::string ClockTextOfUs(int64_t microseconds) {
    const int64_t seconds = std::max<int64_t>(microseconds, 0) / 1000000;
    char text[32];
    // Negative counts show as 00:00:00; 3725000000 µs is 3725 s, which gives "01:02:05".
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

TrackCut TrackCutOf(const CMediaRecord& task) {
    // Trim texts are parsed into whole seconds; a negative trim start counts as zero.
    const int64_t trimStartUs = std::max<int64_t>(ParseClockText(task.trimStart), 0) * 1000000;
    // The trim's end counts only when the user moved it; the track's own end
    // keeps its fraction of a second.
    int64_t endUs = task.trackLengthUs;
    if (task.trimEnd != task.duration) {
        const int64_t trimEndUs = ParseClockText(task.trimEnd) * 1000000;
        // A negative track length means the track runs to the source's end, so the trim end alone
        // bounds it; a 300 s track with a trim end of 120 s gives 120 s.
        endUs = endUs < 0 ? trimEndUs : std::min(endUs, trimEndUs);
    }
    TrackCut cut;
    cut.startUs = task.trackStartUs + trimStartUs;
    // With a trim from 10 s to 120 s the length is 110 s; an end that stays unknown leaves -1, so
    // no "-t" is written.
    if (endUs >= 0) cut.lengthUs = std::max<int64_t>(endUs - trimStartUs, 0);
    return cut;
}

CutWords TaskCutWords(const CMediaRecord& task) {
    CutWords words;
    if (task.trackNumber <= 0) {
        if (task.trimStart != "00:00:00") words.start = {"-ss", task.trimStart};
        // A whole file (track number 0 or less) keeps the trim texts as the user gave them.
        if (task.trimEnd != task.duration) words.length = {"-t", std::to_string(ClipSeconds(task))};
        return words;
    }
    const TrackCut cut = TrackCutOf(task);
    if (cut.startUs > 0) words.start = {"-ss", SecondsText(cut.startUs)};
    if (cut.lengthUs >= 0) words.length = {"-t", SecondsText(cut.lengthUs)};
    return words;
}

std::vector<std::string> TrackTagWords(const CMediaRecord& task, bool tagsFromFile) {
    if (task.trackNumber <= 0) return {};
    // The metadata file is the second input.
    if (tagsFromFile) return {"-map_metadata", "1", "-map_chapters", "-1"};
    std::vector<std::string> words = {"-map_metadata", "-1", "-map_chapters", "-1"};
    for (const auto& [key, value] : TagsForEncoder(task)) {
        words.push_back("-metadata");
        words.push_back(key + "=" + value);
    }
    return words;
}

}  // namespace engine
