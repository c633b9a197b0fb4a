/*
 * Runs child programs for the tests under a deadline, finds the encoder and the prober in the
 * build folder, makes media and loads the shipped profiles. RunProgram starts a
 * platform::ChildProcess, closes its input and collects output until the child's output ends or
 * the deadline passes. MakeMedia builds an encoder command line and runs it through RunProgram.
 * ProberPath looks next to the resolved encoder first, then along PATH.
 */
#include "media_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/child_process.h"

namespace mediatest {

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     int timeoutMs) {
    RunResult result;
    platform::ChildProcess child;
    std::string error;
    // When the start fails, exitCode keeps RunResult's default and the output carries the reason.
    if (!child.Start(program, args, &error)) {
        result.output = "cannot start " + program + ": " + error;
        return result;
    }
    // With input closed, a child that reads stdin sees end of input instead of blocking until the
    // deadline.
    child.CloseInput();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    for (;;) {
        // The time left is recomputed on each pass, so timeoutMs bounds the whole run, not each
        // read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // A timed-out child is terminated and reaped so no process is left behind. exitCode keeps
        // its default and "[timed out]" marks the output.
        if (left <= 0) {
            child.Terminate();
            child.Wait();
            result.output += "\n[timed out]";
            return result;
        }
        const long got = child.Read(buffer, sizeof buffer, static_cast<int>(left));
        if (got > 0) {
            result.output.append(buffer, static_cast<std::size_t>(got));
        } else if (got != platform::ChildProcess::kTimeout) {
            break;
        }
    }
    // Wait runs only after the output has ended, so it reaps the child and returns its exit code.
    result.exitCode = child.Wait();
    return result;
}

std::string EncoderPath() {
    return std::string(QUILLON_BUILD_DIR) + "/codecs/coder";
}

std::string ProberPath() {
    namespace fs = std::filesystem;
    std::error_code error;
    // canonical follows symlinks, so ffprobe is looked for beside the real encoder binary.
    const fs::path encoder = fs::canonical(EncoderPath(), error);
    if (!error && fs::exists(encoder.parent_path() / "ffprobe", error)) {
        return (encoder.parent_path() / "ffprobe").string();
    }
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry means the current folder, as in a shell.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / "ffprobe";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    // The bare name is the last resort; the start then succeeds or fails inside RunProgram.
    return "ffprobe";
}

bool MakeMedia(const std::string& path, const std::vector<std::string>& sources,
               const std::vector<std::string>& args, std::string* failure,
               const std::string& encoder) {
    // "-y" overwrites an existing output, and "-nostdin" keeps the encoder from reading the
    // terminal.
    std::vector<std::string> all{"-nostdin", "-v", "error", "-y"};
    for (const auto& source : sources) {
        // Each source becomes its own "-f lavfi -i <source>" input, in the order given.
        all.insert(all.end(), {"-f", "lavfi", "-i", source});
    }
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(path);
    const RunResult made = RunProgram(encoder, all);
    // The output is copied into failure only on a non-zero exit, so failure is left untouched on
    // success.
    if (made.exitCode != 0 && failure != nullptr) *failure = made.output;
    return made.exitCode == 0;
}

std::vector<ProfileRecord> ShippedProfiles(int* leftOut) {
    auto block = std::make_unique<ProfileBlock>();
    const std::string folder = std::string(QUILLON_BUILD_DIR) + "/Profiles/";
    // Whatever LoadProfile returns is passed out unchanged through leftOut.
    const int left = LoadProfile(folder.c_str(), block.get(), "1");
    if (leftOut != nullptr) *leftOut = left;
    // The count is clamped into [0, kProfileBlockCapacity], so the copy never reads past the
    // records array, even for a negative or oversized count.
    const int count = std::clamp(block->count, 0, kProfileBlockCapacity);
    return std::vector<ProfileRecord>(block->records, block->records + count);
}

}  // namespace mediatest
