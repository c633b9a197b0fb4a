/*
 * Sets the nice value of a whole process group through setpriority with PRIO_PGRP.
 */
#include "platform/process_priority.h"

#include <sys/resource.h>

namespace platform {

bool SetProcessGroupNice(pid_t group, int nice) {
    if (group <= 0) return false;
    return setpriority(PRIO_PGRP, static_cast<id_t>(group), nice) == 0;
}

}  // namespace platform
