#pragma once

// The words both front ends show for a running batch, from the engine's figures.

#include <cstdint>
#include <string>

namespace core {

// A remaining time as the progress shows it: "HH:MM:SS", or "--:--:--" while it
// is unknown (negative).
std::string RemainingClock(int64_t remainingMs);

// "Elapsed time: HH:MM:SS / Remaining time: HH:MM:SS", the remaining time as
// RemainingClock gives it.
std::string ClockLine(int64_t elapsedMs, int64_t remainingMs);

// Said beside a file whose encoder found no sound to convert.
inline constexpr const char* kNoStreamNotice = "The input media does not contain audio stream!";

}  // namespace core
