#include "converter/engine/task/task_result.h"

#include <algorithm>
#include <cstdint>

#include "converter/engine/text/clock_text.h"

namespace engine {

bool FallsShort(double written, double expected) {
    return expected - written > std::max(1.0, expected / 100);
}

std::string EndedEarlyText(const TaskResult& result) {
    if (!result.EndedEarly()) return {};
    auto clock = [](double seconds) {
        return FormatClock(static_cast<uint32_t>(std::clamp(seconds, 0.0, 4e6) * 1000));
    };
    return "ended early (" + clock(result.writtenSeconds) + " of " + clock(result.expectedSeconds) +
           ")";
}

}  // namespace engine
