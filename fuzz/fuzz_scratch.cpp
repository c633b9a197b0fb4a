/*
 * Makes one private scratch folder per process on first use, under $TMPDIR or /tmp, and removes it
 * with all its contents at exit through a function-local static's destructor; WriteScratchFile
 * writes whole files into it and aborts on any failure.
 */
#include "fuzz/fuzz_scratch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace fuzz {
namespace {

class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset; mkdtemp replaces the six X's in place, so pattern
        // becomes the made folder's path.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillon-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("quillon fuzz: cannot make a scratch folder");
            std::abort();
        }
        folder_ = pattern + "/";
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace

const std::string& ScratchFolder() {
    static const Scratch scratch;
    return scratch.Folder();
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, std::size_t size) {
    const std::string path = ScratchFolder() + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    std::size_t done = 0;
    // A write may take fewer bytes than asked, so the loop resumes after them; zero or an error
    // ends it as a failure.
    while (ok && done < size) {
        const ssize_t wrote = write(fd, data + done, size - done);
        ok = wrote > 0;
        if (ok) done += static_cast<std::size_t>(wrote);
    }
    // A failing close also fails the write, since a write error may only be reported there.
    if (fd >= 0 && close(fd) != 0) ok = false;
    if (!ok) {
        std::perror(("quillon fuzz: cannot write " + path).c_str());
        std::abort();
    }
    return path;
}

}  // namespace fuzz
