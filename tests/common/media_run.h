#pragma once

// Running programs as child processes from tests, and making media with the
// encoder's lavfi sources: the build's encoder (codecs/coder) and the ffprobe
// beside it, or programs of PATH where a test asks for them.

#include <string>
#include <vector>

#include "presetlib/profile_record.h"

namespace mediatest {

struct RunResult {
    int exitCode = -1;   // 128 + signal when a signal ended it; -1 on a timeout
    std::string output;  // standard output and standard error together
};

// Runs `program` (a bare name is looked up in PATH) with `args` and waits (at
// most `timeoutMs`, then ends it).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     int timeoutMs = 60000);

// The encoder of the build's program folder.
std::string EncoderPath();
// The prober beside the program the encoder links to, else the first one on
// PATH. No fixed system path.
std::string ProberPath();

// Runs `encoder` with "-f lavfi -i <source>" for each of `sources`, then `args`
// (further inputs and output options), then `path`; true when it ended well.
// `failure`, when given, receives what the encoder said on a failure.
bool MakeMedia(const std::string& path, const std::vector<std::string>& sources,
               const std::vector<std::string>& args = {}, std::string* failure = nullptr,
               const std::string& encoder = EncoderPath());

// The profiles shipped in the build's program folder, read through LoadProfile;
// `leftOut`, when given, receives how many did not fit its block.
std::vector<ProfileRecord> ShippedProfiles(int* leftOut = nullptr);

}  // namespace mediatest
