// The player's output as the preview reads it: cut into lines by the splitter
// across reads of any size, each line parsed in the run state the input
// chooses. Every value read stays within the ranges the window shows, and no
// line is longer than the splitter's look-ahead.

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "converter/preview/player_output.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using preview::OutputEvent;
    using preview::PlayerState;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2) return 0;
    // First byte: the read size; second: the state the run starts in.
    const std::size_t readSize = static_cast<unsigned char>(input[0]) % 97 + 1;
    PlayerState state = static_cast<PlayerState>(static_cast<unsigned char>(input[1]) % 3);
    input.remove_prefix(2);

    preview::PlayerMediaInfo info;
    preview::OutputLineSplitter splitter;
    auto parse = [&](const std::string& line) {
        if (line.size() > preview::OutputLineSplitter::kLookAhead) std::abort();
        const OutputEvent event = preview::ParseOutputLine(line, state, info);
        // Markers only while launching; a start moves on to playing, an end stops.
        if (event != OutputEvent::None && state != PlayerState::Launching) std::abort();
        if (event == OutputEvent::StartMarker) state = PlayerState::Playing;
        if (event == OutputEvent::ExitMarker) state = PlayerState::Stopped;
        if (info.position < 0 || info.position > preview::kLargestSeconds || info.length < 0 ||
            info.length > preview::kLargestSeconds || !(info.cacheFill >= 0.0f) ||
            info.cacheFill > 100.0f) {
            std::abort();
        }
    };
    while (!input.empty()) {
        std::size_t take = std::min({readSize, input.size(), splitter.Room()});
        splitter.Append(input.data(), take);
        input.remove_prefix(take);
        while (splitter.Room() == 0 || (input.empty() && splitter.HasBytes())) {
            parse(splitter.TakeLine());
        }
    }
    return 0;
}
