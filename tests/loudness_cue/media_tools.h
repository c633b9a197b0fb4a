#pragma once

// Media for the loudness and cue-sheet tests, made with ffmpeg's lavfi
// sources, and what ffmpeg and ffprobe say about the results. These are the
// ffmpeg and ffprobe of PATH, apart from the encoder the program runs.

#include <map>
#include <string>
#include <vector>

namespace albumtest {

// ffmpeg -f lavfi -i <source> <outputArgs> <path>; true when the file was made.
bool MakeMedia(const std::string& path, const std::string& lavfiSource,
               const std::vector<std::string>& outputArgs = {});

struct R128 {
    double integrated = 0;  // LUFS
    double truePeak = 0;    // dBTP
    bool ok = false;
};

// ffmpeg's ebur128 scanner (true peak) over the whole file, read independently
// of the program's own reader.
R128 MeasureR128(const std::string& path);
// The same over several files played one after the other (an album).
R128 MeasureR128Joined(const std::vector<std::string>& paths);

// The file's container tags (keys lower-cased) as ffprobe shows them.
// `streamTags`: the streams' tags too (Ogg keeps its tags on the stream).
std::map<std::string, std::string> ProbeTags(const std::string& path, bool streamTags = false);

// The file's audio decoded whole to 32-bit float mono samples at its own rate,
// which ffprobe gives (0 when it cannot tell); no samples when it cannot be
// decoded. Decode once, then ask the functions below.
struct DecodedAudio {
    int rate = 0;
    std::vector<float> samples;
};
DecodedAudio Decode(const std::string& path);

// How many samples were decoded (counting them by decoding: -count_packets
// would not do for every format); -1 when the file could not be read.
long long SampleCount(const DecodedAudio& audio);

// The lowest and highest sample values (mono mix) of the first and of the last
// `ms` milliseconds; `ok` false when the file could not be read.
struct EdgeRanges {
    bool ok = false;
    float headLow = 0, headHigh = 0;
    float tailLow = 0, tailHigh = 0;
};
EdgeRanges EdgeRangesOf(const DecodedAudio& audio, int ms);

}  // namespace albumtest
