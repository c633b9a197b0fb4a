/*
 * Checks the trim boxes' start and end texts. IsTrimTextFormat tests the fixed HH:MM:SS shape, and
 * CheckTrimTimes applies the format, order and total-length checks in turn, reporting the first
 * that fails. MessageKey names the message for that failure.
 */
#include "converter/core/trim_times.h"

#include <cctype>

#include "converter/engine/text/clock_text.h"

namespace core {
namespace {

int TwoDigits(const std::string& text, std::size_t at) {
    // Callers have already checked that both characters are digits, so each yields 0..9;
    // "07:45:30" at position 3 gives 45.
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

const char* MessageKey(TrimCheck check) {
    switch (check) {
        case TrimCheck::kErrTimeFormat:
            return "ErrTimeFormat";
        case TrimCheck::kGreaterEndTime:
            return "GreaterEndTime";
        case TrimCheck::kGreaterTotalTime:
            return "GreaterTotalTime";
        case TrimCheck::kOk:
            break;
    }
    return "";
}

bool IsTrimTextFormat(const std::string& text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return TwoDigits(text, 3) <= 60 && TwoDigits(text, 6) <= 60;
}

TrimCheck CheckTrimTimes(const std::string& start, const std::string& end) {
    if (!IsTrimTextFormat(start) || !IsTrimTextFormat(end)) return TrimCheck::kErrTimeFormat;
    // An end equal to the start fails too, since the difference must be above zero.
    if (engine::ParseClockText(end) - engine::ParseClockText(start) <= 0) {
        return TrimCheck::kGreaterEndTime;
    }
    return TrimCheck::kOk;
}

TrimCheck CheckTrimTimes(const std::string& start, const std::string& end,
                         const std::string& total) {
    if (const TrimCheck check = CheckTrimTimes(start, end); check != TrimCheck::kOk) return check;
    // An end equal to the total passes; only an end beyond it fails. The shorter overload runs
    // first, so a format error wins over a length error.
    if (engine::ParseClockText(total) - engine::ParseClockText(end) < 0) {
        return TrimCheck::kGreaterTotalTime;
    }
    return TrimCheck::kOk;
}

}  // namespace core
