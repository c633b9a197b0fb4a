// The encoder's report on a file as the media probe reads it: lines across
// reads of any size until the result settles, and the tags read on the way. The first input byte
// chooses the read size; the rest is the report.

#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/output/output_naming.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/probe/probe_tags.h"
#include "converter/engine/text/clock_text.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t readSize = 1;
    if (!input.empty()) {
        readSize += static_cast<uint8_t>(input.front());
        input.remove_prefix(1);
    }

    engine::EncoderLineSplitter splitter;
    engine::ProbeReportScanner scanner;
    engine::ProbeTagScanner tags;
    bool settled = false;
    while (!input.empty() && !settled) {
        const std::size_t n = std::min(readSize, input.size());
        for (const std::string& line : splitter.Feed(input.substr(0, n))) {
            tags.FeedLine(line);
            if (scanner.FeedLine(line)) {
                settled = true;
                break;
            }
        }
        input.remove_prefix(n);
    }
    if (!settled) {
        if (const auto rest = splitter.Finish()) {
            tags.FeedLine(*rest);
            scanner.FeedLine(*rest);
        }
    }
    // Each tag's value as an output name would use it.
    for (const auto& tag : tags.Tags()) engine::SafeNameComponent(tag.second);
    // What the task list shows: a length read as a clock text, and no length
    // beside a verdict that has none.
    const std::string& length = scanner.Length();
    switch (scanner.Verdict()) {
        case engine::ProbeVerdict::kLength:
        case engine::ProbeVerdict::kLengthUnknown:
            if (length.empty()) std::abort();
            engine::ParseClockText(length);
            break;
        case engine::ProbeVerdict::kUnknownFormat:
        case engine::ProbeVerdict::kNoCodecParameters:
        case engine::ProbeVerdict::kNoSuchFile:
        case engine::ProbeVerdict::kNoAnswer:
            if (!length.empty()) std::abort();
            break;
        case engine::ProbeVerdict::kNotRegularFile:
        case engine::ProbeVerdict::kTimedOut:
        case engine::ProbeVerdict::kStopped:
            std::abort();  // the report alone never gives these
    }
    return 0;
}
