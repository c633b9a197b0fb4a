#pragma once

// Finds the media files below a folder that the user added as a whole.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True when the name's extension, in any case, is one of
// ReadableMediaExtensions(): the files that count as media when a folder is
// added, the same the Add dialog's filter offers.
bool IsMediaFileName(std::string_view name);

struct FolderWalk {
    std::vector<std::string> files;       // sorted by path (byte order)
    std::vector<std::string> unreadable;  // folders that could not be listed
    bool stopped = false;                 // the stop hook ended the walk early
};

// Every regular media file below `folder`, recursively, following links but
// never entering a folder twice (so a link loop ends), and leaving out hidden
// files and folders (a name starting with '.'); the folder itself may be
// hidden. Cue sheets count as media; the files a sheet names are left out, as
// its tracks stand for them. Paths are `folder` (without a trailing '/') + "/" + the names on the
// way. `stopped`, when given, is asked between entries and ends the walk.
// Threads: any thread; it touches nothing but the file system.
FolderWalk WalkMediaFolder(const std::string& folder, const std::function<bool()>& stopped = {});

// `folder` without trailing '/' (but "/" stays "/").
std::string WithoutTrailingSlash(std::string folder);

}  // namespace engine
