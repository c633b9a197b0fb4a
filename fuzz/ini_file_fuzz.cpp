// The settings file reader and writer over any file and any names. The input
// is the file's content, then the section, the key and the value, separated
// by NUL bytes. Besides not crashing, a write that succeeds must be readable
// again and writing the same value twice must leave the file as it was.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "platform/ini_file.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t nul = input.find('\0', start);
        if (nul == std::string::npos) break;
        parts.push_back(input.substr(start, nul - start));
        start = nul + 1;
    }
    parts.push_back(input.substr(start));
    parts.resize(4);
    const std::string& content = parts[0];
    const std::string& section = parts[1];
    const std::string& key = parts[2];
    const std::string& value = parts[3];

    const std::string path = fuzz::WriteScratchFile(
        "Config.ini", reinterpret_cast<const uint8_t*>(content.data()), content.size());
    platform::ReadProfileString(path, section, key);
    if (!platform::WriteProfileString(path, section, key, value)) return 0;

    const std::optional<std::string> read = platform::ReadProfileString(path, section, key);
    if (!read) std::abort();
    // A value in double quotes may be read without them; any other comes back as written.
    if (value.find('"') == std::string::npos && *read != Trimmed(value)) std::abort();

    const std::string once = Slurp(path);
    if (!platform::WriteProfileString(path, section, key, value)) std::abort();
    if (Slurp(path) != once) std::abort();
    return 0;
}
