#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileLock TryLockFile(int fd) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return FileLock::kTaken;
    if (errno == EAGAIN || errno == EACCES) return FileLock::kBusy;
    if (errno != EINVAL) return FileLock::kUnsupported;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock::kTaken;
    return errno == EWOULDBLOCK ? FileLock::kBusy : FileLock::kUnsupported;
}

bool StillNames(int fd, const std::string& path) {
    struct stat open;
    struct stat named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

int CreateLockedFile(const std::string& path) {
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    // A clean-up may see the file between its creation and our lock: when it
    // took the lock first, or removed the file already, the name is lost.
    if (TryLockFile(fd) == FileLock::kBusy || !StillNames(fd, path)) {
        close(fd);
        return -2;
    }
    return fd;
}

bool RemoveUnlockedFile(const std::string& path, const std::function<bool(int fd)>& isOurs) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    // A file system without locks gives no answer, and nothing is removed.
    struct stat info;
    const bool free = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (!isOurs || isOurs(fd)) &&
                      TryLockFile(fd) == FileLock::kTaken && (!isOurs || isOurs(fd)) &&
                      StillNames(fd, path);
    const bool removed = free && unlink(path.c_str()) == 0;
    close(fd);
    return removed;
}

}  // namespace platform
