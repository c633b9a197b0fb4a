#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace cli {

// `text` as a JSON string, quotes included. File names are bytes: a byte that
// is not part of valid UTF-8 becomes U+FFFD, so that the line stays valid JSON.
std::string JsonString(std::string_view text);

// One finished file as one JSON object on one line (without the line break):
// {"source":…,"output":…,"status":…,"reason":…,"seconds":…}. `output` and
// `reason` are null when empty.
std::string JsonResultLine(const std::string& source, const std::string& output,
                           const std::string& status, const std::string& reason, double seconds);

// Writes result lines to a stream as files end, one whole line at a time, from
// any thread; flushed at once so that a pipe's reader sees each line as it ends.
class JsonLineWriter {
public:
    explicit JsonLineWriter(std::FILE* out) : out_(out) {}
    void Write(const std::string& source, const std::string& output, const std::string& status,
               const std::string& reason, double seconds);

private:
    std::mutex mutex_;
    std::FILE* out_;
};

}  // namespace cli
