// Runs a fuzz target's entry once over each given file, or over every file of
// each given folder (sorted by name): the seeds and past crash inputs, as a
// fast regression test of the normal build, without the fuzzing engine.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"

namespace fs = std::filesystem;

namespace {

bool Replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
    std::fflush(stdout);  // a crash still shows which input it was
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path given = argv[i];
        std::error_code error;
        std::vector<fs::path> files;
        if (fs::is_directory(given, error)) {
            for (const auto& entry : fs::directory_iterator(given, error)) {
                if (entry.is_regular_file(error)) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(given);
        }
        // A missing path is an error: a misspelt corpus must not pass as empty.
        if (error || !fs::exists(given, error)) {
            std::fprintf(stderr, "cannot read %s\n", given.c_str());
            return 1;
        }
        for (const fs::path& file : files) {
            if (!Replay(file)) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return 0;
}
