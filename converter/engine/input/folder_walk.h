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

// A folder that could not be listed, or an entry of one that could not be
// looked at, with the system's error (errno).
struct UnreadablePath {
    std::string path;
    int error = 0;
    bool operator==(const UnreadablePath&) const = default;
};

struct FolderWalk {
    std::vector<std::string> files;          // sorted by path (byte order)
    std::vector<UnreadablePath> unreadable;  // sorted by path
    bool stopped = false;                    // the stop hook ended the walk early
};

// Every regular media file below `folder`, recursively, following links but
// never entering a folder twice (so a link loop ends), and leaving out hidden
// files and folders (a name starting with '.'); the folder itself may be
// hidden. Cue sheets count as media; the files a sheet names are left out, as
// its tracks stand for them. Paths are `folder` (without a trailing '/') + "/" + the names on the
// way, of any length: a folder deeper than the system's path limit is opened
// relative to the one above it. `stopped`, when given, is asked between
// entries and ends the walk; `found`, when given, is told each file found.
// Threads: any thread; it touches nothing but the file system.
FolderWalk WalkMediaFolder(const std::string& folder, const std::function<bool()>& stopped = {},
                           const std::function<void()>& found = {});

// One path of an add as it comes in: a file (or anything that is no folder)
// stays as itself; a folder gives its media files, as WalkMediaFolder finds
// them, each with the folder (without a trailing '/') as its added folder.
struct AddedInput {
    std::string path;
    std::string addedFolder;   // empty for a path given by itself
    bool emptyFolder = false;  // a folder without any media file, `path` as given
    // Not zero: `path` is a folder (or an entry below an added folder) that
    // could not be read, with the system's error; nothing below it was added.
    int unreadableError = 0;
};

// The inputs of `paths` in their order; a folder without media files stays as
// itself, marked, and every place below an added folder that could not be
// read follows its folder's files, marked, so that the caller can tell the
// user. `stopped` and `found` go to each walk (see WalkMediaFolder).
std::vector<AddedInput> ExpandAddedPaths(const std::vector<std::string>& paths,
                                         const std::function<bool()>& stopped = {},
                                         const std::function<void()>& found = {});

// `folder` without trailing '/' (but "/" stays "/").
std::string WithoutTrailingSlash(std::string folder);

}  // namespace engine
