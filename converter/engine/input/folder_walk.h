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

// One path of an add as it comes in: a file (or anything that is no folder)
// stays as itself; a folder gives its media files, as WalkMediaFolder finds
// them, each with the folder (without a trailing '/') as its added folder.
struct AddedInput {
    std::string path;
    std::string addedFolder;   // empty for a path given by itself
    bool emptyFolder = false;  // a folder without any media file, `path` as given
};

// The inputs of `paths` in their order; a folder without media files stays as
// itself, marked, so that the caller can tell the user.
std::vector<AddedInput> ExpandAddedPaths(const std::vector<std::string>& paths);

// `folder` without trailing '/' (but "/" stays "/").
std::string WithoutTrailingSlash(std::string folder);

}  // namespace engine
