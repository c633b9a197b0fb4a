/*
 * Implements the locale-independent ASCII helpers by comparing bytes with fixed character ranges.
 * The trims, case changes and comparisons rest on the single-byte tests here, and LeadingDecimal
 * reads digits into a clamped 64-bit count before narrowing.
 */
#include "converter/engine/text/ascii_text.h"

#include <algorithm>
#include <limits>

namespace engine {

bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsAsciiBlank(text.front())) text.remove_prefix(1);
    // Strips the front here and leaves the end to TrimTrailingBlanks. An all-blank text becomes
    // empty after the first loop.
    return TrimTrailingBlanks(text);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsAsciiBlank(text.back())) text.remove_suffix(1);
    return text;
}

char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char ToUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = ToLowerAscii(c);
    return lower;
}

std::string ToUpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = ToUpperAscii(c);
    return upper;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal sizes turn the prefix test into a full comparison.
    return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char x, char y) { return ToLowerAscii(x) == ToLowerAscii(y); });
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    // Compares lowered bytes one by one. When one text is a prefix of the other, the shorter sorts
    // first, so "abc" comes before "ABCD".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return ToLowerAscii(x) < ToLowerAscii(y);
    });
}

int32_t LeadingDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiBlank(text[i])) ++i;
    bool negative = false;
    // The sign must follow the blanks directly. In "- 3" the space stops the digits, so the
    // magnitude stays 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Counted up to one past the largest magnitude the result holds.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        // Clamping at each step keeps the count from overflowing on long digit runs. It still
        // holds 2147483648, so "-2147483648" reaches the smallest int32_t exactly.
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // Only the positive side needs clamping, since a negative value is never below -kLimit, the
    // smallest int32_t.
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace engine
