#pragma once

// UTF-8 text checked byte by byte.

#include <cstddef>
#include <string_view>

namespace engine {

// The length (1 to 4) of the valid UTF-8 sequence at the start of `text`; 0
// when `text` is empty or its first byte starts none (a stray continuation
// byte, a cut sequence, an overlong form, a UTF-16 surrogate or a value past
// U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text);

// `text` cut to at most `limit` bytes without splitting a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit);

}  // namespace engine
