#include "converter/core/progress_text.h"

#include <algorithm>

#include "converter/engine/text/clock_text.h"

namespace core {
namespace {

// The clock text of a time in milliseconds; the engine's figures never pass
// 2^32 - 1 ms (about 49 days).
std::string Clock(int64_t milliseconds) {
    return engine::FormatClock(
        static_cast<uint32_t>(std::clamp<int64_t>(milliseconds, 0, UINT32_MAX)));
}

}  // namespace

std::string RemainingClock(int64_t remainingMs) {
    return remainingMs < 0 ? "--:--:--" : Clock(remainingMs);
}

std::string ClockLine(int64_t elapsedMs, int64_t remainingMs) {
    return "Elapsed time: " + Clock(elapsedMs) +
           " / Remaining time: " + RemainingClock(remainingMs);
}

}  // namespace core
