/*
 * Reads the leading decimal integer of a profile value text, and quotes the part of the text it
 * came from. Both functions skip the same blanks and one sign, so a log line shows exactly what
 * the number was parsed from.
 */
#include "presetlib/record_fields.h"

#include <limits>

namespace presetlib {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

int32_t ParseDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate up to one past the largest magnitude the result can hold.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Capping at 2147483648 keeps long digit runs from overflowing the 64-bit sum and lets
        // "-2147483648" come out exact; "99999999999" stops at the cap, then clamps to 2147483647.
        if (magnitude > kLimit) magnitude = kLimit;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

std::string DecimalAsWritten(const std::string& text) {
    constexpr size_t kShown = 24;
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    size_t end = begin;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // A sign without digits, such as "+", quotes as "0", the value ParseDecimal gives it.
    if (end == digits) return "0";
    if (end - begin > kShown) return text.substr(begin, kShown) + "...";
    return text.substr(begin, end - begin);
}

}  // namespace presetlib
