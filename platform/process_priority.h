#pragma once

#include <sys/types.h>

#include "platform/platform_export.h"

namespace platform {

// Gives every process of the group `group` (a child started by ChildProcess
// leads a group of its own, named by its process id) the nice value `nice`
// (-20 most favoured .. 19 least). Lowering a nice value needs privileges;
// false when the system refused.
QUILLON_PLATFORM_API bool SetProcessGroupNice(pid_t group, int nice);

}  // namespace platform
