/*
 * Claims an output name for one run through a claim file that sits beside the output. TryClaim
 * builds the full claim text and first publishes it by hard-linking a finished draft to the claim
 * name. It falls back to an exclusive create only when link() fails with a code that
 * LinksUnsupported accepts. The returned HeldClaim keeps the file open, so Beat can rewrite the
 * fixed-width beat field in place. StillOurs and Release re-read the file by path and compare
 * tokens. TakeOverClaim renames a stale claim to a private name, so only one taker can win it.
 */
#include "converter/engine/output/output_claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/process_identity.h"

namespace engine {
namespace {

// Width of the beat field, which always closes the claim text, so its offset is the content's size
// minus this and the newline.
constexpr std::size_t kBeatDigits = 10;

// Sixteen lowercase hex digits from a 64-bit draw. Each thread seeds its own generator once from
// random_device, so threads share no generator state.
std::string RandomToken() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// The folder part with its slash: "out/a.mp3" gives "out/", and a bare name gives "", so names
// built on it are relative to the working folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Zero-padded to kBeatDigits and ended by a newline. The buffer holds 10 digits, '\n' and the
// terminator, and the modulo keeps any count within 10 digits, so the field's length never
// changes.
std::string BeatText(std::uint64_t beats) {
    char text[kBeatDigits + 2];
    std::snprintf(text, sizeof text, "%0*llu\n", static_cast<int>(kBeatDigits),
                  static_cast<unsigned long long>(beats % 10000000000ull));
    return text;
}

// Writes from offset 0 and syncs; false on a short write or a failed fsync.
bool WriteAll(int fd, const std::string& text) {
    return pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
           fsync(fd) == 0;
}

// The value of the line "KEY value" in `content`.
std::string LineValue(std::string_view content, std::string_view key) {
    // Takes the first line that starts with the key followed by a space: with key "host", "host
    // box" gives "box", but "hostname x" does not match.
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t end = std::min(content.find('\n', at), content.size());
        const std::string_view line = content.substr(at, end - at);
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ') {
            return std::string(line.substr(key.size() + 1));
        }
        at = end + 1;
    }
    return {};
}

// A single read of at most 1024 bytes. An empty file counts as present but has no host, token or
// owner.
ClaimSighting ReadClaimFile(const std::string& path) {
    ClaimSighting sighting;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Anything but a missing file counts as a claim we cannot read.
        sighting.present = errno != ENOENT && errno != ENOTDIR;
        return sighting;
    }
    sighting.present = true;
    char buffer[1024];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    close(fd);
    if (count <= 0) return sighting;
    sighting.content.assign(buffer, static_cast<std::size_t>(count));
    sighting.host = LineValue(sighting.content, "host");
    sighting.token = LineValue(sighting.content, "token");
    sighting.owner = ParseRunOwner(LineValue(sighting.content, "owner"));
    return sighting;
}

// Error codes from link() that make the caller fall back to exclusive create instead of reporting
// a failure.
bool LinksUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == ENOSYS || error == EXDEV ||
           error == EMLINK;
}

}  // namespace

// Makes claims; a friend of HeldClaim.
class ClaimMaker {
public:
    static HeldClaim Make(const std::string& target, ClaimAnswer* answer, std::string* error);

private:
    static HeldClaim ByLink(const std::string& path, const std::string& content,
                            const std::string& token, ClaimAnswer* answer, std::string* error,
                            bool* unsupported);
    static HeldClaim ByExclusiveCreate(const std::string& path, const std::string& content,
                                       const std::string& token, ClaimAnswer* answer,
                                       std::string* error);
};

// "out/a.mp3" gives "out/" + kClaimPrefix + "a.mp3"; a name with no folder just gets the prefix.
std::string ClaimPathOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameAt) + std::string(kClaimPrefix) + target.substr(nameAt);
}

HeldClaim::HeldClaim(std::string path, int fd, std::string token, std::size_t beatOffset)
    : path_(std::move(path)), fd_(fd), token_(std::move(token)), beatOffset_(beatOffset) {}

HeldClaim::HeldClaim(HeldClaim&& other) noexcept {
    *this = std::move(other);
}

// Releases any claim this object holds before it takes the other's. Setting other.fd_ to -1 keeps
// the other's destructor from removing the file.
HeldClaim& HeldClaim::operator=(HeldClaim&& other) noexcept {
    if (this == &other) return *this;
    Release();
    path_ = std::move(other.path_);
    token_ = std::move(other.token_);
    fd_ = other.fd_;
    beatOffset_ = other.beatOffset_;
    beats_ = other.beats_;
    other.fd_ = -1;
    return *this;
}

// Bumps the count and overwrites only the digits at beatOffset_, so a reader comparing full
// contents sees the change while the file's size stays the same.
bool HeldClaim::Beat() {
    if (fd_ < 0) return false;
    const std::string text = BeatText(++beats_);
    return pwrite(fd_, text.data(), text.size(), static_cast<off_t>(beatOffset_)) ==
               static_cast<ssize_t>(text.size()) &&
           fsync(fd_) == 0;
}

// Re-reads by path, so a file renamed away or replaced by another run gives an empty or different
// token.
bool HeldClaim::StillOurs() const {
    return fd_ >= 0 && ReadClaimFile(path_).token == token_;
}

void HeldClaim::Release() {
    if (fd_ < 0) return;
    // A claim taken over (our run was thought gone) is the taker's now.
    if (StillOurs()) unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
}

// The content ends in BeatText(0), which both makers rely on to place beatOffset.
HeldClaim ClaimMaker::Make(const std::string& target, ClaimAnswer* answer, std::string* error) {
    const std::string token = RandomToken();
    const std::string content = "quillon output claim\nhost " + platform::HostName() + "\nowner " +
                                ThisRunOwner().Text() + "\ntoken " + token + "\nbeat " +
                                BeatText(0);
    const std::string path = ClaimPathOf(target);
    bool unsupported = false;
    HeldClaim claim = ByLink(path, content, token, answer, error, &unsupported);
    if (!unsupported) return claim;
    return ByExclusiveCreate(path, content, token, answer, error);
}

HeldClaim ClaimMaker::ByLink(const std::string& path, const std::string& content,
                             const std::string& token, ClaimAnswer* answer, std::string* error,
                             bool* unsupported) {
    // "...beat 0000000000\n": the size minus 11 is the first beat digit.
    const std::size_t beatOffset = content.size() - kBeatDigits - 1;
    // Complete before it gets the claim's name: a reader never sees half a claim.
    const std::string draft =
        FolderOf(path) + ".quillon-claiming-" + ThisRunOwner().Text() + "-" + token;
    // The draft's name includes our owner text and token, so O_EXCL collides only with our own
    // leftovers.
    const int fd = open(draft.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0 || !WriteAll(fd, content)) {
        if (error) *error = std::strerror(errno);
        if (fd >= 0) close(fd), unlink(draft.c_str());
        *answer = ClaimAnswer::kFailed;
        return {};
    }
    // link() never replaces an existing name, so at most one run's draft becomes the claim.
    const int linked = link(draft.c_str(), path.c_str()) == 0 ? 0 : errno;
    struct stat info;
    // A reply lost on its way (NFS) leaves the link made: the count tells.
    const bool made = linked == 0 || (linked != EEXIST && fstat(fd, &info) == 0 &&
                                      info.st_nlink == 2 && ReadClaimFile(path).token == token);
    // Removed on every path. A held claim then has exactly one name, the claim path, and its fd
    // keeps the inode reachable.
    unlink(draft.c_str());
    if (made) {
        *answer = ClaimAnswer::kClaimed;
        return HeldClaim(path, fd, token, beatOffset);
    }
    close(fd);
    *unsupported = LinksUnsupported(linked);
    *answer = linked == EEXIST ? ClaimAnswer::kHeldByOther : ClaimAnswer::kFailed;
    if (error && linked != EEXIST) *error = std::strerror(linked);
    return {};
}

// Used only when hard links are refused. O_EXCL alone gives exclusivity, but readers can catch the
// file while it is still being written.
HeldClaim ClaimMaker::ByExclusiveCreate(const std::string& path, const std::string& content,
                                        const std::string& token, ClaimAnswer* answer,
                                        std::string* error) {
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0) {
        *answer = errno == EEXIST ? ClaimAnswer::kHeldByOther : ClaimAnswer::kFailed;
        if (error && errno != EEXIST) *error = std::strerror(errno);
        return {};
    }
    // Until the content is written a reader sees a claim without owner: a live one.
    if (!WriteAll(fd, content)) {
        if (error) *error = std::strerror(errno);
        unlink(path.c_str());
        close(fd);
        *answer = ClaimAnswer::kFailed;
        return {};
    }
    *answer = ClaimAnswer::kClaimed;
    return HeldClaim(path, fd, token, content.size() - kBeatDigits - 1);
}

HeldClaim TryClaim(const std::string& target, ClaimAnswer* answer, std::string* error) {
    // Lets the makers write *answer unconditionally when the caller passes no answer.
    ClaimAnswer ignored;
    return ClaimMaker::Make(target, answer ? answer : &ignored, error);
}

ClaimSighting ReadClaim(const std::string& target) {
    return ReadClaimFile(ClaimPathOf(target));
}

// Returns false without touching anything when the rename fails, for example because another taker
// already moved the file.
bool TakeOverClaim(const std::string& target, const ClaimSighting& stale) {
    const std::string path = ClaimPathOf(target);
    // Of two takers only one can move the file away; the other finds nothing.
    const std::string moved =
        FolderOf(path) + ".quillon-taken-" + ThisRunOwner().Text() + "-" + RandomToken();
    if (rename(path.c_str(), moved.c_str()) != 0) return false;
    // Whole-content equality: a single heartbeat since the caller's sighting changes the beat
    // digits and keeps the claim alive.
    if (ReadClaimFile(moved).content == stale.content) {
        unlink(moved.c_str());
        return true;
    }
    // A heartbeat or a new claim came in between: it goes back, never over
    // another claim made meanwhile.
    if (link(moved.c_str(), path.c_str()) != 0 && LinksUnsupported(errno) &&
        access(path.c_str(), F_OK) != 0) {
        rename(moved.c_str(), path.c_str());
    }
    // Drops our name for the moved file. If it was linked back, the claim name still holds the
    // file; if another claim appeared meanwhile, this copy is discarded.
    unlink(moved.c_str());
    return false;
}

}  // namespace engine
