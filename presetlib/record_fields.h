#pragma once

// Reading the numbers of a profile file's values (its texts are stored with
// SetFieldText, record_text.h).

#include <cstdint>
#include <string>

namespace presetlib {

// Decimal integer of a value text: optional leading white space, an optional
// sign, then the digits that follow ("12abc" gives 12; no digits give 0).
// Values beyond the 32-bit range are clamped to it.
int32_t ParseDecimal(const std::string& text);

// The number ParseDecimal reads from `text` as written (sign and digits, at most
// 24 characters, "..." when longer; "0" without digits), for messages.
std::string DecimalAsWritten(const std::string& text);

}  // namespace presetlib
