#pragma once

// Files that a writer marks as its own with a lock of the kernel's, so that a
// clean-up (in this or any other process, container or PID namespace) removes
// only the files whose writer has ended: the lock goes with the writer.

#include <functional>
#include <string>

#include "platform/platform_export.h"

namespace platform {

enum class FileLock { kTaken, kBusy, kUnsupported };

// Takes the exclusive lock of the open file description `fd`, without waiting.
// An open file description lock where the kernel has them, else flock(); both
// belong to the description, not to the process, so a child that opens and
// closes the same file never releases them.
QUILLON_PLATFORM_API FileLock TryLockFile(int fd);

// True when `path` still names the file open as `fd` (no one removed or
// replaced it since it was opened).
QUILLON_PLATFORM_API bool StillNames(int fd, const std::string& path);

// Creates `path` exclusively (mode 0666 before the umask), opens it for
// reading and writing and takes its lock. The descriptor; -1 with errno set
// when it cannot be created (EEXIST: the name is taken), -2 when a clean-up
// took it from under us (try another name). On a file system without locks the
// file stays ours unlocked: no clean-up can take its lock either.
QUILLON_PLATFORM_API int CreateLockedFile(const std::string& path);

// Removes the regular file `path` when no writer holds its lock: it takes the
// lock itself first, so a running writer's file stays. `isOurs` (may be empty)
// looks at the open file before and again after the lock is taken; the file
// stays when it says no. True when the file was removed.
QUILLON_PLATFORM_API bool RemoveUnlockedFile(const std::string& path,
                                             const std::function<bool(int fd)>& isOurs = {});

}  // namespace platform
