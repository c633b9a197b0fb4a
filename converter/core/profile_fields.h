#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Reading and writing the fixed text fields of a profile record (plain C++).

// The text of a field: up to its first NUL, never past the field's end.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// `text` cut to at most `limit` bytes without splitting a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit);

// Stores `text` into a field: cut to the field less its terminator (at a
// character boundary), the rest of the field zero.
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
    const std::string_view kept = CutAtCharacter(text, N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, kept.data(), kept.size());
}

// A decimal integer as the profile dialogs read it: optional leading blanks, an
// optional sign and the digits that follow; no digits gives 0. Values beyond the
// 32-bit range are held at its ends.
int ReadDecimal(std::string_view text);

// True when `text` begins with `prefix`, letters compared without case (ASCII).
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
