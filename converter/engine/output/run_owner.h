#pragma once

// Which run a file left in a shared output folder belongs to, written into
// its name or content, and whether that run has provably ended. A run on the
// same kernel and PID namespace is checked by its process number and start
// time; of a run elsewhere (another machine, another container) nothing can
// be proved: only a lease that ran out tells it has gone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct RunOwner {
    std::string space;  // 16 hex digits standing for the kernel's boot and PID namespace
    long pid = 0;
    std::uint64_t startTicks = 0;

    // "SPACE-PID-START", free of '-' inside its parts; parsed back by ParseRunOwner.
    std::string Text() const;
    bool operator==(const RunOwner&) const = default;
};

// This process.
const RunOwner& ThisRunOwner();

// The owner at the start of `text` ("SPACE-PID-START..."); `rest` gets what
// follows it (after its '-', if any). Nothing when `text` does not start so.
std::optional<RunOwner> ParseRunOwner(std::string_view text, std::string_view* rest = nullptr);

// True when `owner` runs in this process space and its process has ended (or
// its number now belongs to a newer process). False for an owner elsewhere.
bool ProvablyEnded(const RunOwner& owner);

// True when `owner` shares this process space, so ProvablyEnded can tell.
bool SameProcessSpace(const RunOwner& owner);

// The file system's own clock in `folder` (ending in '/', or empty): the
// modification time of a file made there just now. Other machines' files are
// aged by it, so no machine's clock matters. Nothing when nothing can be made.
std::optional<std::int64_t> FolderClockSeconds(const std::string& folder);

// The same clock in nanoseconds, as fine as the file system stamps files.
std::optional<std::int64_t> FolderClockNanoseconds(const std::string& folder);

// The modification time of `path` in nanoseconds; nothing when it cannot be read.
std::optional<std::int64_t> ModifiedNanoseconds(const std::string& path);

}  // namespace engine
