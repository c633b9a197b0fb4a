#pragma once

// ASCII text helpers for every part of the program above the profile library:
// blanks, letter case and leading numbers, the same whatever locale the
// program runs in (bytes past 0x7F, the parts of UTF-8 characters, are never
// blanks, letters or digits).

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Space, tab, line feed, vertical tab, form feed and carriage return: the
// blanks of isspace in the C locale.
bool IsAsciiBlank(char c);
bool IsAsciiDigit(char c);

// `text` without the blanks at its start and its end.
std::string_view TrimBlanks(std::string_view text);
// `text` without the blanks at its end.
std::string_view TrimTrailingBlanks(std::string_view text);

// A-Z to a-z (and back); every other byte as it is.
char ToLowerAscii(char c);
char ToUpperAscii(char c);
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// Comparisons that take A-Z and a-z for the same letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool LessIgnoringCase(std::string_view a, std::string_view b);

// The decimal integer at the start of `text`: optional blanks, an optional
// sign and the digits that follow ("12abc" gives 12, "- 3" and "kbps" give 0).
// Values beyond the 32-bit range are held at its ends.
int32_t LeadingDecimal(std::string_view text);

}  // namespace engine
