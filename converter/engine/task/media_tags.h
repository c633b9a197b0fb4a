#pragma once

// The descriptive tags of a media file, as the probe found them.

#include <map>
#include <string>

namespace engine {

// Keys are lower case: "title", "artist", "album", "album_artist", "track",
// "disc", "date", "genre", "comment", and "cuesheet" for an embedded cue sheet
// (both probes map the names formats give them by probe/tag_names.h).
// Container tags come first; a tag kept only on the audio stream (Vorbis
// comments of OGG and Opus, some Matroska files) fills the gap. Values are
// UTF-8 as the file gives them.
using MediaTags = std::map<std::string, std::string>;

}  // namespace engine
