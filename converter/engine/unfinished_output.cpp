#include "converter/engine/unfinished_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "converter/engine/encoder_command.h"

namespace engine {
namespace {

// Bytes of the title kept in an unfinished name: enough to recognise it, short
// enough that the whole name stays within the file system's 255 bytes.
constexpr std::size_t kTitleBytes = 96;
constexpr std::size_t kHostBytes = 32;
// Names tried before PublishOutput gives up (each one taken meanwhile).
constexpr int kPublishAttempts = 10000;

std::atomic<unsigned> gNextNumber{0};

// The host name with every character but letters and digits made '_', so it
// holds no '-' and the name splits cleanly.
std::string HostTag() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "host";
    std::string tag;
    for (const char* c = name; *c != '\0' && tag.size() < kHostBytes; ++c) {
        const bool plain =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        tag += plain ? *c : '_';
    }
    return tag.empty() ? "host" : tag;
}

// The first `bytes` bytes of `text`, never cutting a UTF-8 character in two.
std::string Cut(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The owner process and host of an unfinished file's name; false for any
// other name.
bool ParseOwner(std::string_view name, pid_t* pid, std::string_view* host) {
    if (!name.starts_with(kUnfinishedPrefix)) return false;
    name.remove_prefix(kUnfinishedPrefix.size());
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        const std::size_t dash = name.find('-');
        if (dash == std::string_view::npos || dash == 0) return false;
        field = name.substr(0, dash);
        name.remove_prefix(dash + 1);
    }
    long value = 0;
    for (char c : fields[0]) {
        if (c < '0' || c > '9' || value > 100000000) return false;
        value = value * 10 + (c - '0');
    }
    if (value <= 1) return false;
    *pid = static_cast<pid_t>(value);
    *host = fields[2];
    return true;
}

// A process that exists, even one we may not signal, is running.
bool ProcessRuns(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

namespace move_methods {

int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

// A hard link is refused on an existing name too.
int LinkThenUnlink(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

// For file systems without hard links: the name is first taken by an empty file
// of our own, which the plain rename then replaces; it never replaces another's.
int ReserveThenRename(const std::string& from, const std::string& to) {
    const int fd = open(to.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    close(fd);
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
    const int error = errno;
    unlink(to.c_str());
    return error;
}

}  // namespace move_methods

namespace {

// Moves `from` to `to` by the first way the file system supports.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
    int error = move_methods::RenameNoReplace(from, to);
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
    error = move_methods::LinkThenUnlink(from, to);
    if (error != EPERM && error != ENOTSUP && error != ENOSYS) return error;
    return move_methods::ReserveThenRename(from, to);
}

}  // namespace

std::string CreateUnfinishedFile(const std::string& folder, const std::string& title,
                                 const std::string& extension, std::string* error) {
    const std::string owner = std::string(kUnfinishedPrefix) + std::to_string(getpid()) + "-";
    const std::string rest = "-" + HostTag() + "-" + Cut(title, kTitleBytes) + "." + extension;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = folder + owner + std::to_string(gNextNumber++) + rest;
        const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) {
            if (error) *error = std::strerror(errno);
            return {};
        }
    }
    if (error) *error = "no free name for an unfinished file";
    return {};
}

std::string PublishOutput(const std::string& unfinished, const std::string& wanted,
                          std::string* error) {
    for (int attempt = 0; attempt < kPublishAttempts; ++attempt) {
        // A name taken by the failed attempt counts as existing for the next one.
        const std::string candidate = MakeUniquePath(wanted);
        const int result = MoveWithoutReplacing(unfinished, candidate);
        if (result == 0) return candidate;
        if (result != EEXIST) {
            if (error) *error = std::strerror(result);
            return {};
        }
    }
    if (error) *error = "every name was taken";
    return {};
}

std::vector<std::string> RemoveAbandonedUnfinished(const std::string& folder) {
    std::vector<std::string> removed;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                  closedir);
    if (!dir) return removed;
    const std::string host = HostTag();
    while (const dirent* entry = readdir(dir.get())) {
        pid_t pid = 0;
        std::string_view ownerHost;
        if (!ParseOwner(entry->d_name, &pid, &ownerHost)) continue;
        // Another machine's process cannot be asked whether it still runs.
        if (ownerHost != host || ProcessRuns(pid)) continue;
        const std::string path = folder + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (unlink(path.c_str()) == 0) removed.push_back(path);
    }
    return removed;
}

int PublishOutputAt(const std::string& unfinished, const std::string& wanted) {
    return MoveWithoutReplacing(unfinished, wanted);
}

}  // namespace engine
