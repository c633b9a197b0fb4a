/*
 * Helpers that run the built converter and the media tools, make test media from the encoder's
 * lavfi sources and read results back. MakeTone builds a sine source and hands it to MakeMedia.
 * Probe turns the prober's key=value lines into a MediaInfo. MeanVolume reads the encoder's
 * volumedetect log. FilesIn and ProcessesMentioning look at the file system and /proc. Each child
 * program goes through RunProgram, so each one is bounded by RunProgram's timeout.
 */
#include "cli_test_support.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace clitest {

std::string MakeFolder(const TempFolder& folder, const std::string& name) {
    const std::string made = folder / name;
    std::filesystem::create_directories(made);
    return made;
}

std::string ConverterPath() {
    return std::string(QUILLON_BUILD_DIR) + "/quillon-convert";
}

// The 60000 ms default timeout comes from the declaration in the header.
RunResult RunConverter(const std::vector<std::string>& args, int timeoutMs) {
    return RunProgram(ConverterPath(), args, timeoutMs);
}

void MakeMedia(const std::string& path, const std::vector<std::string>& sources,
               const std::vector<std::string>& outputArgs) {
    std::string failure;
    // ASSERT_TRUE in a void helper only returns from this helper. The calling test keeps running
    // unless it checks for a fatal failure itself.
    const bool made = mediatest::MakeMedia(path, sources, outputArgs, &failure);
    ASSERT_TRUE(made) << "making " << path << ": " << failure;
}

void MakeTone(const std::string& path, double seconds, int frequency) {
    std::ostringstream source;
    // For example, MakeTone(p, 1.5, 440) gives
    // "sine=frequency=440:duration=1.5:sample_rate=44100". The extra "-ac 2" makes the output
    // stereo.
    source << "sine=frequency=" << frequency << ":duration=" << seconds << ":sample_rate=44100";
    MakeMedia(path, {source.str()}, {"-ac", "2"});
}

MediaInfo Probe(const std::string& path) {
    MediaInfo info;
    const RunResult probed =
        RunProgram(mediatest::ProberPath(),
                   {"-v", "error", "-show_entries",
                    "stream=codec_type,codec_name,sample_rate,channels:format=duration", "-of",
                    "default=noprint_wrappers=1", path});
    // A failed probe returns ok false with no streams and a zero duration.
    if (probed.exitCode != 0) return info;
    std::istringstream lines(probed.output);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // ffprobe prints codec_name first for every stream.
        if (key == "codec_name") info.streams.push_back({"", value, 0, 0});
        // Keys seen before any stream has opened are dropped, except duration, which always
        // belongs to the whole file.
        if (info.streams.empty()) {
            if (key == "duration") info.duration = std::atof(value.c_str());
            continue;
        }
        StreamInfo& stream = info.streams.back();
        if (key == "codec_type") stream.codecType = value;
        if (key == "sample_rate") stream.sampleRate = std::atoi(value.c_str());
        if (key == "channels") stream.channels = std::atoi(value.c_str());
        if (key == "duration") info.duration = std::atof(value.c_str());
    }
    // ok is set after any successful probe, even one that listed no streams.
    info.ok = true;
    return info;
}

double MeanVolume(const std::string& path) {
    const RunResult measured = RunProgram(
        mediatest::EncoderPath(),
        {"-v", "info", "-nostdin", "-i", path, "-af", "volumedetect", "-f", "null", "-"});
    const auto at = measured.output.find("mean_volume:");
    // -1000 is what callers get when the log has no "mean_volume:" line, for example when the file
    // cannot be read.
    if (at == std::string::npos) return -1000;
    // 12 is the length of "mean_volume:". atof starts at the space after the colon, skips it and
    // stops at " dB".
    return std::atof(measured.output.c_str() + at + 12);
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form turns a missing folder into an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<int> ProcessesMentioning(const std::string& needle) {
    std::vector<int> found;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) return found;
    while (const dirent* entry = readdir(proc.get())) {
        // Only numeric entries in /proc are processes. atoi gives 0 for names such as "self" or
        // ".", so those are skipped.
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::string cmdline = ReadFile("/proc/" + std::string(entry->d_name) + "/cmdline");
        // The arguments in cmdline are separated by NUL bytes. Turning them into spaces lets find
        // match a needle that spans arguments, such as "convert a.wav".
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.find(needle) != std::string::npos) found.push_back(pid);
    }
    return found;
}

}  // namespace clitest
