#pragma once

// UTF-8 text checked byte by byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The length (1 to 4) of the valid UTF-8 sequence at the start of `text`; 0
// when `text` is empty or its first byte starts none (a stray continuation
// byte, a cut sequence, an overlong form, a UTF-16 surrogate or a value past
// U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text);

// `text` cut to at most `limit` bytes without splitting a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit);

// Room in a file name's 255 bytes for "(n)" and an extension.
inline constexpr std::size_t kNameBytes = 200;

// A title (a cue sheet's or a tag's) as the name of a visible file: '/', NUL and control characters
// become '_', dots at its start go (no hidden file, no "." or ".."), and it is cut to at most 200
// bytes (whole UTF-8 characters); "" when nothing is left. Other characters stay as they are, so an
// ordinary title is its own name.
std::string VisibleName(std::string_view title);

}  // namespace engine
