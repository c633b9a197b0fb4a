#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/long_path.h"

namespace platform {
namespace {

// Up to `limit` bytes from `fd`; nothing, with errno set, on a read error.
std::optional<std::string> ReadUpTo(int fd, std::size_t limit) {
    std::string content;
    while (content.size() < limit) {
        char buffer[65536];
        const std::size_t wanted = std::min(sizeof buffer, limit - content.size());
        const ssize_t got = read(fd, buffer, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

// Reads with `read` from the regular file `path` and closes it, keeping errno.
template <typename Read>
std::optional<std::string> WithRegularFile(const std::string& path, Read read) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content = read(fd);
    const int error = errno;
    close(fd);
    errno = error;
    return content;
}

}  // namespace

int OpenRegularFile(const std::string& path) {
    // Non-blocking: opening a pipe without a writer would wait for one.
    const int fd = open(ReachablePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    return WithRegularFile(path, [maxBytes](int fd) -> std::optional<std::string> {
        // One byte past the bound tells a file that is too large.
        const std::size_t limit =
            maxBytes == static_cast<std::size_t>(-1) ? maxBytes : maxBytes + 1;
        std::optional<std::string> content = ReadUpTo(fd, limit);
        if (content && content->size() > maxBytes) {
            errno = EFBIG;
            return std::nullopt;
        }
        return content;
    });
}

std::optional<std::string> ReadRegularFileStart(const std::string& path, std::size_t count) {
    return WithRegularFile(path, [count](int fd) { return ReadUpTo(fd, count); });
}

}  // namespace platform
