/*
 * Reads paths from a stream, one per line or each ended by NUL, adding them to `paths`; empty
 * entries and a line's trailing carriage return are dropped, and a read error returns false with
 * errno's text.
 */
#include "cli/input_list.h"

#include <cerrno>
#include <cstring>

namespace cli {

bool ReadPathList(std::FILE* in, bool nulSeparated, std::vector<std::string>* paths,
                  std::string* error) {
    const int end = nulSeparated ? '\0' : '\n';
    std::string current;
    auto take = [&] {
        if (!nulSeparated && !current.empty() && current.back() == '\r') current.pop_back();
        if (!current.empty()) paths->push_back(current);
        current.clear();
    };
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
        if (c == end) {
            take();
        } else {
            current += static_cast<char>(c);
        }
    }
    if (std::ferror(in)) {
        *error = std::strerror(errno);
        return false;
    }
    // A last name with no end mark after it still counts.
    take();
    return true;
}

}  // namespace cli
