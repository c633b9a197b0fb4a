#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/platform_export.h"

namespace platform {

// The whole content of the regular file `path`; nothing, with errno set, when
// it cannot be read: EINVAL when it is not a regular file (a pipe or device of
// that name would block the reader or never end), EFBIG when it holds more
// than `maxBytes` (read with that bound, so a file that grows meanwhile is
// refused all the same).
QUILLON_PLATFORM_API std::optional<std::string> ReadRegularFile(const std::string& path,
                                                                std::size_t maxBytes);

}  // namespace platform
