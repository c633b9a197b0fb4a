#pragma once

// One table of tag names for both probes, the one inside the program and the
// one that reads the encoder's report: the names formats give a tag, mapped to
// the keys of MediaTags (media_tags.h), and which place of a file wins.

#include <string>
#include <utility>
#include <vector>

#include "converter/engine/task/media_tags.h"

namespace engine {

// The tags of one place of a file (its container, or an audio stream) as the
// file gives them: name and value, in the file's order.
using RawTags = std::vector<std::pair<std::string, std::string>>;

// The tags the probe keeps: each key of MediaTags from its own name or one of
// the other names formats give it ("album artist", "ALBUMARTIST", "tracknumber",
// "year", "description"), case ignored, the first of them with a value. The
// container's value first, the audio stream's where the container has none; an
// empty value counts as none. Names of no key are left out.
MediaTags KeptTags(const RawTags& container, const RawTags& audioStream);

}  // namespace engine
