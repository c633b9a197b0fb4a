// The log: each WriteLogLine call appends one whole record to Scribe/YYYY-MM-DD.log
// in the program folder (the local date of the write). A null text writes nothing.
//
// A record is written with a single write() on a descriptor opened with O_APPEND,
// so two threads, or two programs sharing the folder, never mix inside a record.
// The file is opened for every record: records are few, and a log folder deleted
// while the program runs simply comes back. Only a regular file is written: a
// pipe or device of the day's name would hold the program up.
//
// A record is one entry: line breaks and other control characters inside it
// (a file name may hold any of them) are written as escapes ("\n", "\x1b"), so
// no text can split an entry or forge another. Line breaks at its very start
// and end only space the log and are kept.

#include "scribe/scribe.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/user_folders.h"

namespace {

// Serialises the writers of this process (interface thread and conversion worker).
std::mutex& LogMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::string TodaysLogName() {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.log", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return name;
}

// False when the line is lost (folder or file cannot be made, disk full, ...).
bool AppendRecord(const std::string& record) {
    // Beside the program, or in the user's state folder when the program's own
    // folder belongs to the system.
    std::string folder = platform::LogFolder();
    if (!platform::MakeFolderPath(folder)) return false;
    // Non-blocking, so that a pipe without a reader fails at once instead of waiting.
    int fd = open((folder + TodaysLogName()).c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    const char* data = record.data();
    size_t left = record.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        // A short write only happens when the disk fills up; the rest is offered
        // until the disk refuses it.
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    close(fd);
    return ok;
}

// `text` as one entry: control characters inside it escaped, line breaks at
// its ends kept.
std::string Record(std::string_view text) {
    const std::size_t begin = std::min(text.find_first_not_of("\r\n"), text.size());
    const std::size_t last = text.find_last_not_of("\r\n");
    const std::size_t end = last == std::string_view::npos ? begin : last + 1;
    std::string record(text.substr(0, begin));
    for (std::size_t i = begin; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7F) {
            record += static_cast<char>(c);
        } else if (c == '\n') {
            record += "\\n";
        } else if (c == '\r') {
            record += "\\r";
        } else if (c == '\t') {
            record += "\\t";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            record += escape;
        }
    }
    record += text.substr(end);
    record += '\n';
    return record;
}

}  // namespace

void WriteLogLine(const char* text) {
    if (text == nullptr) return;
    try {
        const std::string record = Record(text);
        std::lock_guard lock(LogMutex());
        AppendRecord(record);
    } catch (...) {
        // The log never stops the program: an out-of-memory or a locking failure
        // loses this line only.
    }
}
