/*
 * Converts between clock texts and numbers of seconds or milliseconds. It offers a fixed-position
 * reader for HH:MM:SS texts, zero-padded formatters, a steady millisecond clock cut to 32 bits,
 * and a parser for the encoder's time positions built on DecimalNumber. ParseClockText never fails
 * and reads absent parts as 0. ParseEncoderTime returns nothing for any text that is not wholly a
 * number or a clock.
 */
#include "converter/engine/text/clock_text.h"

#include <chrono>
#include <cstdio>

#include "converter/engine/text/ascii_text.h"

namespace engine {
namespace {

std::string_view Piece(std::string_view text, std::size_t pos, std::size_t len) {
    // Calling substr with a position past the end would throw, so a short text gives an empty
    // piece, which counts 0. Thus "5" reads as 5 hours and 5 seconds, because both the hours and
    // the seconds read the whole text.
    if (pos >= text.size()) return {};
    return text.substr(pos, len);
}

// Digits with an optional fraction ("12", "12.5", "12."); nothing for anything else.
std::optional<double> DecimalNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    std::size_t i = 0;
    bool anyDigit = false;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && IsAsciiDigit(text[i]); ++i) {
            value += (text[i] - '0') * scale;
            scale /= 10;
            anyDigit = true;
        }
    }
    // A lone "." has no digit and is refused. Any leftover character, such as a second dot or the
    // letters of "N/A", fails the whole-text check.
    if (!anyDigit || i != text.size()) return std::nullopt;
    return value;
}

}  // namespace

int64_t ParseClockText(std::string_view text) {
    const int64_t hours = LeadingDecimal(Piece(text, 0, 2));
    const int64_t minutes = LeadingDecimal(Piece(text, 3, 2));
    const int64_t seconds = LeadingDecimal(text.size() >= 2 ? text.substr(text.size() - 2) : text);
    return (hours * 60 + minutes) * 60 + seconds;
}

std::string FormatClock(uint32_t milliseconds) {
    const uint32_t s = milliseconds / 1000;
    const uint32_t hours = s / 3600;
    const uint32_t minutes = (s - hours * 3600) / 60;
    char text[32];
    // The precision pads to two digits but never truncates, so hours past 99 print in full. A
    // uint32_t of milliseconds reaches about 1193 hours.
    std::snprintf(text, sizeof text, "%.2u:%.2u:%.2u", hours, minutes, s % 60);
    return text;
}

std::string FormatClockMs(uint32_t milliseconds) {
    char text[16];
    std::snprintf(text, sizeof text, ".%.3u", milliseconds % 1000);
    return FormatClock(milliseconds) + text;
}

uint32_t NowMs() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, which wrap about every 49.7 days. An unsigned difference of
    // two readings taken less than that apart is still right across the wrap.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

std::optional<double> ParseEncoderTime(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    // Only '-' is taken as a sign. A '+' reaches DecimalNumber, which refuses it.
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    std::optional<double> value;
    const std::size_t firstColon = text.find(':');
    if (firstColon == std::string_view::npos) {
        value = DecimalNumber(text);
    } else {
        const std::size_t secondColon = text.find(':', firstColon + 1);
        // A single colon, as in "01:02", is refused, because the clock form needs all three parts.
        if (secondColon == std::string_view::npos) return std::nullopt;
        const std::string_view h = text.substr(0, firstColon);
        const std::string_view m = text.substr(firstColon + 1, secondColon - firstColon - 1);
        const auto hours = DecimalNumber(h);
        const auto minutes = DecimalNumber(m);
        const auto seconds = DecimalNumber(text.substr(secondColon + 1));
        // Hours and minutes must be whole, and only the seconds may carry a fraction. A third
        // colon ends up in the seconds text and fails there.
        if (!hours || !minutes || !seconds || h.find('.') != std::string_view::npos ||
            m.find('.') != std::string_view::npos) {
            return std::nullopt;
        }
        // "00:01:02.50" gives (0 * 60 + 1) * 60 + 2.5 = 62.5.
        value = (*hours * 60 + *minutes) * 60 + *seconds;
    }
    if (value && negative) *value = -*value;
    return value;
}

}  // namespace engine
