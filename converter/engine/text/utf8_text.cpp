/*
 * Checks and cuts UTF-8 by its byte patterns, and turns titles into visible file names.
 * VisibleName relies on CutAtCharacter, so a long title keeps only whole characters.
 */
#include "converter/engine/text/utf8_text.h"

#include <algorithm>

namespace engine {

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned value = 0;
    if (first < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, minimum = 0x80, value = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, minimum = 0x800, value = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, minimum = 0x10000, value = first & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. E2 82 AC gives (0x2 << 12) | (0x02 << 6) | 0x2C =
        // 0x20AC.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are no characters.
    if (value < minimum || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    return length;
}

std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    // Back over continuation bytes (10xxxxxx) to the start of the character
    // that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string VisibleName(std::string_view title) {
    // For an all-dot title, find_first_not_of gives npos, and the min turns that into removing
    // everything, so "..." gives "".
    title.remove_prefix(std::min(title.find_first_not_of('.'), title.size()));
    title = CutAtCharacter(title, kNameBytes);
    std::string name;
    for (char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        // Each replacement is one byte for one byte, so the earlier cut still bounds the name. The
        // unsigned byte keeps bytes past 0x7F from counting as control characters.
        name += c == '/' || byte < 0x20 || byte == 0x7F ? '_' : c;
    }
    return name;
}

}  // namespace engine
