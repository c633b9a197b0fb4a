#pragma once

// The file name extensions of media the encoder reads: the Add dialog's
// "All Supported Media Files" entry, and the files taken from an added folder.
// Files added one by one (command line, drops) are never filtered by name:
// the probe decides.

#include <string>
#include <vector>

namespace engine {

// Lower case, without the dot, in a stable order: video containers first, then
// audio formats. MIDI (.mid) is not among them: it holds notes, not sound.
const std::vector<std::string>& ReadableMediaExtensions();

}  // namespace engine
