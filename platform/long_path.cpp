#include "platform/long_path.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace platform {
namespace {

constexpr std::size_t kLongestPath = PATH_MAX - 1;  // the terminating NUL takes one byte

// The part of `path` from `from` that fits the limit and ends at a '/'
// (or the end); a single name longer than the limit is left to the system.
std::size_t PartEnd(const std::string& path, std::size_t from) {
    if (path.size() - from <= kLongestPath) return path.size();
    const std::size_t cut = path.rfind('/', from + kLongestPath);
    return cut == std::string::npos || cut <= from ? path.size() : cut;
}

}  // namespace

int OpenFolder(const std::string& path, bool forListing) {
    const int lastFlags = (forListing ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC;
    if (path.size() <= kLongestPath) return open(path.c_str(), lastFlags);
    int folder = AT_FDCWD;
    std::size_t from = 0;
    while (from < path.size()) {
        const std::size_t end = PartEnd(path, from);
        const bool last = end == path.size();
        const std::string part = path.substr(from, end - from);
        const int next = openat(folder, part.empty() ? "/" : part.c_str(),
                                last ? lastFlags : O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (folder != AT_FDCWD) close(folder);
        if (next < 0) {
            errno = error;
            return -1;
        }
        folder = next;
        from = end;
        while (from < path.size() && path[from] == '/') ++from;
    }
    return folder;
}

std::string ReachablePath(const std::string& path) {
    if (path.size() <= kLongestPath) return path;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return path;
    const std::string folder = path.substr(0, slash);
    // Held for the run: a deep folder is opened once, however many of its
    // files are probed, converted and named in messages.
    static std::mutex mutex;
    static std::map<std::string, int> heldFolders;
    std::lock_guard lock(mutex);
    auto held = heldFolders.find(folder);
    if (held == heldFolders.end()) {
        const int fd = OpenFolder(folder, false);
        if (fd < 0) return path;
        held = heldFolders.emplace(folder, fd).first;
    }
    return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(held->second) +
           path.substr(slash);
}

}  // namespace platform
