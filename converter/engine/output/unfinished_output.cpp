#include "converter/engine/output/unfinished_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "converter/engine/output/output_names.h"
#include "converter/engine/text/utf8_text.h"
#include "platform/file_lock.h"

namespace engine {
namespace {

// Bytes of the title kept in an unfinished name: enough to recognise it, short
// enough that the whole name stays within the file system's 255 bytes.
constexpr std::size_t kTitleBytes = 96;
// Names tried before PublishOutput gives up (each one taken meanwhile).
constexpr int kPublishAttempts = 10000;

std::atomic<unsigned> gNextNumber{0};

}  // namespace

UnfinishedFile::UnfinishedFile(UnfinishedFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
    other.path_.clear();
    other.fd_ = -1;
}

UnfinishedFile& UnfinishedFile::operator=(UnfinishedFile&& other) noexcept {
    if (this != &other) {
        Release();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        other.path_.clear();
        other.fd_ = -1;
    }
    return *this;
}

void UnfinishedFile::Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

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

int ReserveThenRename(const std::string& from, const std::string& to) {
    const int fd = platform::CreateLockedFile(to);
    if (fd == -1) return errno;
    if (fd == -2) return EEXIST;
    // Marked before anything else can happen, so that a crash leaves a file a
    // clean-up can recognise; while we hold its lock no clean-up touches it.
    const std::string content = ReservationContent();
    const bool marked =
        write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    int error = marked ? 0 : errno;
    if (marked && rename(from.c_str(), to.c_str()) != 0) error = errno;
    // Our reservation goes when the rename failed; it is still ours (locked).
    if (error != 0 && platform::StillNames(fd, to)) unlink(to.c_str());
    close(fd);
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

UnfinishedFile CreateUnfinishedFile(const std::string& folder, const std::string& title,
                                    const std::string& extension, std::string* error) {
    const std::string owner = std::string(kUnfinishedPrefix) + ThisRunOwner().Text() + "-";
    const std::string rest =
        "-" + std::string(CutAtCharacter(title, kTitleBytes)) + "." + extension;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = folder + owner + std::to_string(gNextNumber++) + rest;
        const int fd = platform::CreateLockedFile(path);
        if (fd >= 0) return UnfinishedFile(path, fd);
        // Another process (another PID namespace, another machine) may use the
        // same name: the next number is tried.
        if (fd == -1 && errno != EEXIST) {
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

std::vector<std::string> RemoveAbandonedUnfinished(const std::string& folder,
                                                   std::chrono::seconds foreignAge) {
    LeftoverSweep sweep(folder, foreignAge);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                  closedir);
    if (!dir) return {};
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        sweep.Look(name, entry->d_type);
    }
    return sweep.Removed();
}

std::vector<std::string> RemoveUnfinishedOf(const std::string& folder, const RunOwner& owner) {
    std::vector<std::string> removed;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                  closedir);
    if (!dir) return removed;
    const std::string prefix = std::string(kUnfinishedPrefix) + owner.Text() + "-";
    while (const dirent* entry = readdir(dir.get())) {
        if (!std::string_view(entry->d_name).starts_with(prefix)) continue;
        const std::string path = folder + entry->d_name;
        if (platform::RemoveUnlockedFile(path)) removed.push_back(path);
    }
    return removed;
}

bool CleanedFolders::FirstVisit(const std::string& folder) {
    std::lock_guard lock(mutex_);
    return folders_.insert(folder).second;
}

void CleanedFolders::Clear() {
    std::lock_guard lock(mutex_);
    folders_.clear();
}

int PublishOutputAt(const std::string& unfinished, const std::string& wanted) {
    return MoveWithoutReplacing(unfinished, wanted);
}

}  // namespace engine
