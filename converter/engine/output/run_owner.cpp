/*
 * Identifies a run by a hashed process space, its PID and its process's start ticks, and reads a
 * folder's file-system clock. ThisRunOwner builds this process's identity once; Text writes
 * "SPACE-PID-START" and ParseRunOwner reads it back. ProvablyEnded asks the platform about a
 * process only when SameProcessSpace holds. FolderClockNanoseconds creates, stamps, reads and
 * removes a probe file.
 */
#include "converter/engine/output/run_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <random>

#include "platform/process_identity.h"

namespace engine {
namespace {

// FNV-1a: the same digits on every machine and build.
std::string SpaceTag(const std::string& space) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : space) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // %016llx pads to exactly 16 lowercase hex digits, the width and alphabet ParseRunOwner
    // checks.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

RunOwner MakeThisRunOwner() {
    RunOwner owner;
    owner.space = SpaceTag(platform::ProcessSpace());
    owner.pid = static_cast<long>(getpid());
    owner.startTicks = platform::ProcessStartTicks(owner.pid).value_or(0);
    return owner;
}

// The number at the start of `text` up to a '-' or the end.
template <typename Number>
std::optional<Number> TakeNumber(std::string_view& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // No digits at the start, or a value out of range for Number, rejects the whole owner.
    if (error != std::errc() || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    // The number must end the text or be followed by '-', which is consumed, so "42x" fails.
    if (!text.empty() && text.front() != '-') return std::nullopt;
    if (!text.empty()) text.remove_prefix(1);
    return value;
}

}  // namespace

std::string RunOwner::Text() const {
    return space + "-" + std::to_string(pid) + "-" + std::to_string(startTicks);
}

const RunOwner& ThisRunOwner() {
    static const RunOwner owner = MakeThisRunOwner();
    return owner;
}

std::optional<RunOwner> ParseRunOwner(std::string_view text, std::string_view* rest) {
    constexpr std::size_t kSpaceDigits = 16;
    // E.g. "0123456789abcdef-42-900-7.mp3" gives space "0123456789abcdef", pid 42, start 900 and
    // rest "7.mp3".
    if (text.size() < kSpaceDigits + 1 || text[kSpaceDigits] != '-') return std::nullopt;
    RunOwner owner;
    owner.space = std::string(text.substr(0, kSpaceDigits));
    if (owner.space.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return std::nullopt;
    }
    text.remove_prefix(kSpaceDigits + 1);
    const auto pid = TakeNumber<long>(text);
    const auto start = pid ? TakeNumber<std::uint64_t>(text) : std::nullopt;
    if (!pid || !start) return std::nullopt;
    owner.pid = *pid;
    owner.startTicks = *start;
    if (rest) *rest = text;
    return owner;
}

bool SameProcessSpace(const RunOwner& owner) {
    // Without a known space no owner counts as local, so ProvablyEnded then always answers false.
    return !platform::ProcessSpace().empty() && owner.space == ThisRunOwner().space;
}

bool ProvablyEnded(const RunOwner& owner) {
    return SameProcessSpace(owner) && !platform::ProcessRuns(owner.pid, owner.startTicks);
}

std::optional<std::int64_t> ModifiedNanoseconds(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    // E.g. 5 s and 250 ns give 5'000'000'250.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

std::optional<std::int64_t> FolderClockSeconds(const std::string& folder) {
    const std::optional<std::int64_t> nanoseconds = FolderClockNanoseconds(folder);
    if (!nanoseconds) return std::nullopt;
    // Integer division drops the fraction: 5'000'000'250 becomes 5.
    return *nanoseconds / 1'000'000'000;
}

std::optional<std::int64_t> FolderClockNanoseconds(const std::string& folder) {
    // One generator per thread, seeded once, so threads draw names without sharing state.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string path =
        folder + ".quillon-clock-" + ThisRunOwner().Text() + "-" + std::to_string(random());
    // O_EXCL refuses an existing name, so another file there is never opened or later unlinked.
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    // Written, so that the server stamps it now.
    const bool written = write(fd, "t", 1) == 1 && fsync(fd) == 0;
    close(fd);
    const std::optional<std::int64_t> stamped =
        written ? ModifiedNanoseconds(path) : std::optional<std::int64_t>{};
    unlink(path.c_str());
    return stamped;
}

}  // namespace engine
