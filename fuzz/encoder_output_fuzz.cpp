// The encoder's output as the worker reads it: split into lines across reads
// of any size, each progress line's time turned into progress figures. The
// first bytes of the input choose the clip length, the elapsed time, the
// task's place in the batch and the read size; the rest is the output.

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "converter/engine/batch/task_progress.h"
#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/text/clock_text.h"
#include "fuzz/fuzz_scratch.h"

namespace {

template <typename T>
T Take(std::string_view& input) {
    T value{};
    const std::size_t n = std::min(sizeof value, input.size());
    std::memcpy(&value, input.data(), n);
    input.remove_prefix(n);
    return value;
}

struct Batch {
    int32_t clipSeconds;
    uint32_t elapsedMs;
    int current;
    int count;
};

void HandleLine(std::string_view line, const Batch& batch) {
    if (line.empty() || line.size() > engine::EncoderLineSplitter::kMaxLineLength) std::abort();
    if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    if (const auto position = engine::ParseTimeField(line)) {
        const engine::ProgressFigures figures = engine::ComputeProgress(
            batch.clipSeconds, *position, batch.elapsedMs, batch.current, batch.count);
        // Figures are -1 when unknown and never below: no NaN reached a cast.
        if (figures.elapsedMs != batch.elapsedMs || figures.remainingMs < -1 ||
            figures.filePercent < -1 || figures.batchPercent < 0) {
            std::abort();
        }
    }
    engine::ParseEncoderTime(line);
    engine::ParseClockText(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Batch batch;
    batch.clipSeconds = Take<int32_t>(input);
    batch.elapsedMs = Take<uint32_t>(input);
    const uint8_t places = Take<uint8_t>(input);
    batch.count = 1 + (places & 0x0F);
    batch.current = 1 + (places >> 4) % batch.count;
    const std::size_t readSize = 1 + Take<uint8_t>(input);

    engine::EncoderLineSplitter splitter;
    while (!input.empty()) {
        const std::size_t n = std::min(readSize, input.size());
        for (const std::string& line : splitter.Feed(input.substr(0, n))) HandleLine(line, batch);
        input.remove_prefix(n);
    }
    if (const auto rest = splitter.Finish()) HandleLine(*rest, batch);
    return 0;
}
