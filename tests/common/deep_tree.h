#pragma once

// Trees deeper than the system's path limit (PATH_MAX), made and removed one
// level at a time relative to the level above, and code run as an ordinary
// user (a folder's permissions hold nothing back from root).

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

// `levels` nested folders of 200-byte names below `root` (an existing folder),
// made relative to each other; removed with all it holds when the object goes
// (std::filesystem cannot remove a path past the limit; rm can).
class DeepTree {
public:
    DeepTree(const std::string& root, int levels) : top_(root + "/" + Name()) {
        int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bottom_ = root;
        for (int i = 0; i < levels && folder >= 0; ++i) {
            mkdirat(folder, Name().c_str(), 0755);
            const int next = openat(folder, Name().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(folder);
            folder = next;
            bottom_ += "/" + Name();
        }
        if (folder < 0) throw std::runtime_error("cannot make the deep tree");
        bottomFd_ = folder;
    }
    ~DeepTree() {
        close(bottomFd_);
        const std::string command = "rm -rf '" + top_ + "'";
        if (std::system(command.c_str()) != 0) std::abort();
    }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    // The deepest folder's path (longer than PATH_MAX for enough levels).
    const std::string& Bottom() const { return bottom_; }
    // Moves the file `from` (a short path) into the deepest folder as `name`;
    // returns the new path.
    std::string MoveIn(const std::string& from, const std::string& name) const {
        if (renameat(AT_FDCWD, from.c_str(), bottomFd_, name.c_str()) != 0)
            throw std::runtime_error("cannot move a file into the deep tree");
        return bottom_ + "/" + name;
    }

private:
    static std::string Name() { return std::string(200, 'd'); }

    std::string top_;
    std::string bottom_;
    int bottomFd_ = -1;
};

// Runs `check` as the user "nobody" (uid and gid 65534) in a child process
// when this one runs as root, else here; true when `check` returned true.
// The child shares nothing with the test but its memory as it was: `check`
// reports through its result (and stderr) only.
inline bool RunAsOrdinaryUser(const std::function<bool()>& check) {
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child == 0) {
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
