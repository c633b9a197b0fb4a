/*
 * Builds and inspects test media by running ffmpeg and ffprobe as child programs and parsing their
 * text output. MeasureR128 goes through MeasureR128Joined, which concatenates its inputs and reads
 * the loudness summary. ProbeTags turns ffprobe's TAG lines into a map with lower-cased keys.
 * Decode runs two processes, one for the rate and one for mono float samples, and SampleCount and
 * EdgeRangesOf only read its result, so decode once and query many times.
 */
#include "media_tools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <regex>

#include "common/media_run.h"

namespace albumtest {

using mediatest::RunProgram;
using mediatest::RunResult;

bool MakeMedia(const std::string& path, const std::string& lavfiSource,
               const std::vector<std::string>& outputArgs) {
    return mediatest::MakeMedia(path, {lavfiSource}, outputArgs, nullptr, "ffmpeg");
}

R128 MeasureR128(const std::string& path) {
    return MeasureR128Joined({path});
}

R128 MeasureR128Joined(const std::vector<std::string>& paths) {
    R128 result;
    std::vector<std::string> args = {"-nostdin", "-hide_banner", "-nostats"};
    for (const std::string& path : paths) args.insert(args.end(), {"-i", path});
    // The concat count must equal the number of inputs, audio only, so for example three files are
    // measured as one continuous stream; peak=true makes the summary report true peak.
    args.insert(args.end(), {"-filter_complex",
                             "concat=n=" + std::to_string(paths.size()) +
                                 ":v=0:a=1,ebur128=peak=true:framelog=verbose",
                             "-f", "null", "-"});
    const RunResult run = RunProgram("ffmpeg", args);
    std::smatch match;
    const std::string& text = run.output;
    // A graph set up twice prints a summary for each: the last one counts.
    const std::size_t summary = text.rfind("Summary:");
    // On a failed run or a missing summary, ok stays false and both values stay zero.
    if (run.exitCode != 0 || summary == std::string::npos) return result;
    const std::string tail = text.substr(summary);
    if (!std::regex_search(tail, match, std::regex(R"(I:\s+(-?[0-9.]+) LUFS)"))) return result;
    result.integrated = std::stod(match[1]);
    // A silent input prints -inf, which std::stod cannot parse, so it is matched separately and
    // mapped to negative infinity.
    if (!std::regex_search(tail, match, std::regex(R"(Peak:\s+(-?[0-9.]+|-inf) dBFS)"))) {
        return result;
    }
    result.truePeak = match[1] == "-inf" ? -INFINITY : std::stod(match[1]);
    result.ok = true;
    return result;
}

std::map<std::string, std::string> ProbeTags(const std::string& path, bool streamTags) {
    std::map<std::string, std::string> tags;
    const RunResult run =
        RunProgram("ffprobe", {"-v", "error", "-show_entries",
                               streamTags ? "format_tags:stream_tags" : "format_tags", "-of",
                               "default=noprint_wrappers=1", path});
    std::size_t at = 0;
    while (at < run.output.size()) {
        std::size_t end = run.output.find('\n', at);
        if (end == std::string::npos) end = run.output.size();
        const std::string line = run.output.substr(at, end - at);
        // When the last line has no newline, at becomes size plus one, which ends the loop.
        at = end + 1;
        if (!line.starts_with("TAG:")) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // The key starts after the four characters of "TAG:"; a repeated key, such as a stream tag
        // matching a format tag, overwrites the earlier value.
        std::string key = line.substr(4, equals - 4);
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        tags[key] = line.substr(equals + 1);
    }
    return tags;
}

DecodedAudio Decode(const std::string& path) {
    DecodedAudio audio;
    const RunResult rate = RunProgram(
        "ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate",
                    "-of", "default=noprint_wrappers=1:nokey=1", path});
    // atoi stops at the trailing newline; unparsable output leaves the rate at 0.
    if (rate.exitCode == 0) audio.rate = std::atoi(rate.output.c_str());
    const RunResult decoded = RunProgram(
        "ffmpeg", {"-nostdin", "-v", "quiet", "-i", path, "-ac", "1", "-f", "f32le", "-"});
    if (decoded.exitCode == 0) {
        // Dividing the byte count by four drops any trailing partial sample.
        audio.samples.resize(decoded.output.size() / sizeof(float));
        std::memcpy(audio.samples.data(), decoded.output.data(), audio.samples.size() * 4);
    }
    return audio;
}

long long SampleCount(const DecodedAudio& audio) {
    if (audio.rate <= 0 || audio.samples.empty()) return -1;
    return static_cast<long long>(audio.samples.size());
}

EdgeRanges EdgeRangesOf(const DecodedAudio& audio, int ms) {
    EdgeRanges ranges;
    const int rate = audio.rate;
    const std::vector<float>& samples = audio.samples;
    // At 44100 Hz and 50 ms, each edge is 2205 samples.
    const std::size_t edge = static_cast<std::size_t>(rate) * static_cast<std::size_t>(ms) / 1000;
    // Requiring at least two edges' worth of samples keeps the head and tail windows from
    // overlapping.
    if (rate <= 0 || edge == 0 || samples.size() < 2 * edge) return ranges;
    const auto head = std::minmax_element(samples.begin(), samples.begin() + edge);
    const auto tail = std::minmax_element(samples.end() - edge, samples.end());
    ranges = {true, *head.first, *head.second, *tail.first, *tail.second};
    return ranges;
}

}  // namespace albumtest
