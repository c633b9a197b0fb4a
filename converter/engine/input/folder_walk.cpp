#include "converter/engine/input/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/input/media_extensions.h"
#include "converter/engine/text/ascii_text.h"

namespace engine {
namespace {

class Walker {
public:
    Walker(const std::function<bool()>& stopped, FolderWalk& walk)
        : stopped_(stopped), walk_(walk) {}

    void Folder(const std::string& path, const struct stat& info) {
        // A folder reached again (a link loop, or two links to one folder) is
        // walked once only.
        if (!visited_.insert({info.st_dev, info.st_ino}).second) return;
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
        if (!dir) {
            walk_.unreadable.push_back(path);
            return;
        }
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir.get())) {
            if (entry->d_name[0] == '.') continue;  // hidden, "." and ".."
            names.emplace_back(entry->d_name);
        }
        std::sort(names.begin(), names.end());
        const std::string prefix = path == "/" ? path : path + "/";
        for (const std::string& name : names) {
            if (stopped_ && stopped_()) {
                walk_.stopped = true;
                return;
            }
            const std::string child = prefix + name;
            struct stat childInfo;
            if (stat(child.c_str(), &childInfo) != 0) continue;  // a dangling link
            if (S_ISDIR(childInfo.st_mode)) {
                Folder(child, childInfo);
                if (walk_.stopped) return;
            } else if (S_ISREG(childInfo.st_mode) &&
                       (IsMediaFileName(name) || IsCueSheetPath(name))) {
                walk_.files.push_back(child);
            }
        }
    }

private:
    const std::function<bool()>& stopped_;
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

FolderWalk WalkMediaFolder(const std::string& folder, const std::function<bool()>& stopped) {
    FolderWalk walk;
    const std::string root = WithoutTrailingSlash(folder);
    struct stat info;
    if (stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        walk.unreadable.push_back(root);
        return walk;
    }
    Walker(stopped, walk).Folder(root, info);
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
    return walk;
}

std::vector<AddedInput> ExpandAddedPaths(const std::vector<std::string>& paths) {
    std::vector<AddedInput> inputs;
    for (const std::string& path : paths) {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            inputs.push_back({path, ""});
            continue;
        }
        const std::string folder = WithoutTrailingSlash(path);
        const FolderWalk walk = WalkMediaFolder(folder);
        if (walk.files.empty()) inputs.push_back({path, "", true});
        for (const std::string& file : walk.files) inputs.push_back({file, folder});
    }
    return inputs;
}

}  // namespace engine
