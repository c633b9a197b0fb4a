#pragma once

// Paths of any length. The system refuses a path of PATH_MAX bytes or more
// (ENAMETOOLONG), yet a deep tree holds files below that limit: they are
// reached a part at a time, each part relative to the folder before it.

#include <string>

#include "platform/platform_export.h"

namespace platform {

// An open descriptor (close-on-exec) of the folder `path`, which may be
// longer than the system's limit; -1 with errno set when it cannot be opened.
// `forListing` asks for one that can list the folder (read permission);
// otherwise it only stands for the place (search permission suffices).
QUILLON_PLATFORM_API int OpenFolder(const std::string& path, bool forListing);

// A name for `path` that system calls and child programs accept: the path
// itself while it is within the system's limit; past it, the file's folder is
// opened once and held for the rest of the run, and the name goes through it
// as "/proc/<this process>/fd/<n>/<file name>". The same path gives the same
// name each time. When the folder cannot be opened the path is returned as
// it stands, so the caller meets the system's own error.
// Threads: any.
QUILLON_PLATFORM_API std::string ReachablePath(const std::string& path);

}  // namespace platform
