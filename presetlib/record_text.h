#pragma once

// The text fields of a profile record (profile_record.h): fixed-size char
// arrays holding UTF-8 text up to a NUL. The profile library writes them, the
// engine, the core and the front ends read them (and the audio settings write
// the chosen codec back), all through these two.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// The text of a field: up to its first NUL, never past the field's end.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Stores `text` into a field of `size` bytes: at most size - 1 bytes, cut
// before a UTF-8 character that would not fit whole, every byte after the
// text zero (so the field always ends in a NUL).
inline void SetFieldText(char* field, std::size_t size, std::string_view text) {
    if (size == 0) return;
    std::size_t length = text.size();
    if (length > size - 1) {
        length = size - 1;
        // text[length] is the first byte left out: when it continues a
        // character (10xxxxxx), that character's lead byte and the rest go too.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), length);
}

template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
    SetFieldText(field, N, text);
}
