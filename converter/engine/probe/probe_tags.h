#pragma once

// Reads a file's tags from the encoder's report on it: the "Metadata:" block
// of the input (the container's tags) and the one of its first audio stream
// (Vorbis comments of OGG and Opus, some Matroska files), so that the probe
// needs no second run.

#include <string_view>

#include "converter/engine/probe/tag_names.h"

namespace engine {

// Threads: used by one thread only.
class ProbeTagScanner {
public:
    // Feeds one complete line of the report. True once the report on the
    // input has ended (an unindented line after it), so nothing more is read.
    bool FeedLine(std::string_view line);
    bool Done() const { return done_; }

    // The tags as KeptTags keeps them. A value that the report spreads over
    // several lines keeps its line breaks.
    MediaTags Tags() const;

private:
    enum class Section { kBefore, kContainer, kAudioStream, kOther };
    void Entry(std::string_view text);

    Section section_ = Section::kBefore;
    bool audioSeen_ = false;
    int metadataIndent_ = -1;  // indentation of the "Metadata:" line being read; -1: none
    RawTags container_;
    RawTags stream_;
    RawTags* current_ = nullptr;  // where the entries being read go
    bool done_ = false;
};

}  // namespace engine
