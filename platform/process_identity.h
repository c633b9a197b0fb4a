#pragma once

// Who a process is, in terms another process (on this machine or another one
// that shares a folder) can check: the machine's running kernel and PID
// namespace, and the process's number with its start time, so that a number
// the kernel gave again to a newer process is never taken for the old one.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform_export.h"

namespace platform {

// This kernel's boot (/proc/sys/kernel/random/boot_id) and the PID namespace
// of this process, as one text: two processes with the same text see the
// same process numbers. Empty when /proc does not tell.
QUILLON_PLATFORM_API const std::string& ProcessSpace();

// This machine's name (gethostname), for people reading a claim.
QUILLON_PLATFORM_API std::string HostName();

// When process `pid` started, in clock ticks after boot (field 22 of
// /proc/PID/stat); nothing when no such process runs.
QUILLON_PLATFORM_API std::optional<std::uint64_t> ProcessStartTicks(long pid);

// True when process `pid` of this process space runs and started at
// `startTicks`.
QUILLON_PLATFORM_API bool ProcessRuns(long pid, std::uint64_t startTicks);

}  // namespace platform
