#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/platform_export.h"

namespace platform {

// A descriptor open for reading on the regular file `path` (the caller closes
// it); -1 with errno set when there is none: EINVAL when something else has
// that name. The open never waits: a pipe or device of that name would block
// the reader or never end, so it is opened without waiting and turned away.
QUILLON_PLATFORM_API int OpenRegularFile(const std::string& path);

// The whole content of the regular file `path`; nothing, with errno set, when
// it cannot be read: EINVAL when it is not a regular file, EFBIG when it holds
// more than `maxBytes` (read with that bound, so a file that grows meanwhile
// is refused all the same).
QUILLON_PLATFORM_API std::optional<std::string> ReadRegularFile(const std::string& path,
                                                                std::size_t maxBytes);

// The first `count` bytes of the regular file `path` (all of it when it is
// shorter); nothing, with errno set, as ReadRegularFile.
QUILLON_PLATFORM_API std::optional<std::string> ReadRegularFileStart(const std::string& path,
                                                                     std::size_t count);

}  // namespace platform
