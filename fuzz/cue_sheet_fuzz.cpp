// Cue sheets and the encoder's metadata dump of an album file, as the task
// list reads them: any bytes as a sheet (UTF-8 or Latin-1), as the dump, and
// the loudness scanner's summary; nothing may crash, every track start found
// must be a real time.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/input/cue_sheet.h"
#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/loudness/loudness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::optional<engine::CueRefusal> refusal;
    const engine::CueSheet sheet = engine::ParseCueSheet(engine::CueTextAsUtf8(input), &refusal);
    for (const engine::CueTrack& track : sheet.tracks) {
        if (track.startUs < 0) std::abort();
    }
    if (refusal.has_value() != sheet.tracks.empty())
        std::abort();  // a sheet or a reason, never both
    const engine::EmbeddedSheet embedded = engine::ParseFfmetadata(input, true);
    (void)embedded;
    engine::EncoderLineSplitter splitter;
    engine::LoudnessSummaryScanner scanner;
    for (const std::string& line : splitter.Feed(input)) scanner.FeedLine(line);
    (void)scanner.Result();
    return 0;
}
