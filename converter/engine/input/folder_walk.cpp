#include "converter/engine/input/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <utility>

#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/input/media_extensions.h"
#include "converter/engine/text/ascii_text.h"
#include "platform/long_path.h"

namespace engine {
namespace {

// A folder's entries that are worth a look, each with what the system says of
// it (links followed), read through the folder's own descriptor so that no
// path length limit applies.
struct Listing {
    std::vector<std::pair<std::string, struct stat>> entries;  // sorted by name
    int error = 0;  // the folder itself could not be listed
};

Listing ListFolder(const std::string& path, FolderWalk& walk) {
    Listing listing;
    const int fd = platform::OpenFolder(path, true);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (dir == nullptr) {
        listing.error = errno;
        if (fd >= 0) close(fd);
        return listing;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closing(dir, closedir);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;  // hidden, "." and ".."
        names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    const std::string prefix = path == "/" ? path : path + "/";
    for (std::string& name : names) {
        struct stat info;
        if (fstatat(dirfd(dir), name.c_str(), &info, 0) == 0) {
            listing.entries.emplace_back(std::move(name), info);
        } else if (errno != ENOENT) {  // a dangling link is no loss
            walk.unreadable.push_back({prefix + name, errno});
        }
    }
    return listing;
}

class Walker {
public:
    Walker(const std::function<bool()>& stopped, const std::function<void()>& found,
           FolderWalk& walk)
        : stopped_(stopped), found_(found), walk_(walk) {}

    void Folder(const std::string& path, const struct stat& info) {
        // A folder reached again (a link loop, or two links to one folder) is
        // walked once only.
        if (!visited_.insert({info.st_dev, info.st_ino}).second) return;
        // Listed whole and closed before going down: a deep tree holds no
        // descriptor per level.
        const Listing listing = ListFolder(path, walk_);
        if (listing.error != 0) {
            walk_.unreadable.push_back({path, listing.error});
            return;
        }
        const std::string prefix = path == "/" ? path : path + "/";
        for (const auto& [name, childInfo] : listing.entries) {
            if (stopped_ && stopped_()) {
                walk_.stopped = true;
                return;
            }
            if (S_ISDIR(childInfo.st_mode)) {
                Folder(prefix + name, childInfo);
                if (walk_.stopped) return;
            } else if (S_ISREG(childInfo.st_mode) &&
                       (IsMediaFileName(name) || IsCueSheetPath(name))) {
                walk_.files.push_back(prefix + name);
                if (found_) found_();
            }
        }
    }

private:
    const std::function<bool()>& stopped_;
    const std::function<void()>& found_;
    FolderWalk& walk_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

bool IsMediaFileName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string extension = ToLowerAscii(name.substr(dot + 1));
    const auto& known = ReadableMediaExtensions();
    return std::find(known.begin(), known.end(), extension) != known.end();
}

std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

FolderWalk WalkMediaFolder(const std::string& folder, const std::function<bool()>& stopped,
                           const std::function<void()>& found) {
    FolderWalk walk;
    const std::string root = WithoutTrailingSlash(folder);
    struct stat info;
    const int error = stat(root.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (error != 0) {
        walk.unreadable.push_back({root, error});
        return walk;
    }
    Walker(stopped, found, walk).Folder(root, info);
    // An album ripped as one file with its cue sheet comes in as the sheet's
    // tracks: the file the sheet names is not added a second time as a whole.
    std::set<std::string> coveredBySheets;
    for (const std::string& path : walk.files) {
        if (!IsCueSheetPath(path)) continue;
        for (const std::string& file : FilesOfCueFile(path)) coveredBySheets.insert(file);
    }
    std::erase_if(walk.files,
                  [&](const std::string& path) { return coveredBySheets.count(path) != 0; });
    // Names were sorted folder by folder; the whole list is sorted by path.
    std::sort(walk.files.begin(), walk.files.end());
    std::sort(walk.unreadable.begin(), walk.unreadable.end(),
              [](const UnreadablePath& a, const UnreadablePath& b) { return a.path < b.path; });
    return walk;
}

std::vector<AddedInput> ExpandAddedPaths(const std::vector<std::string>& paths,
                                         const std::function<bool()>& stopped,
                                         const std::function<void()>& found) {
    std::vector<AddedInput> inputs;
    for (const std::string& path : paths) {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            inputs.push_back({path, ""});
            continue;
        }
        const std::string folder = WithoutTrailingSlash(path);
        const FolderWalk walk = WalkMediaFolder(folder, stopped, found);
        if (walk.files.empty() && walk.unreadable.empty()) inputs.push_back({path, "", true});
        for (const std::string& file : walk.files) inputs.push_back({file, folder});
        for (const UnreadablePath& place : walk.unreadable)
            inputs.push_back({place.path, folder, false, place.error});
        if (walk.stopped) break;
    }
    return inputs;
}

}  // namespace engine
