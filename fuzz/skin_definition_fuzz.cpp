// The skin definition reader over any SkinSetting.xml: it reads or refuses the
// file, keeps every list within its bound and every colour within 24 bits, and
// reads numbers by the skin's rule (leading signed decimal, clamped to int).

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "converter/engine/text/ascii_text.h"
#include "converter/shell/skins/skin_definition.h"
#include "fuzz/fuzz_scratch.h"

namespace {

// The number rule, written out once more the plain way, for the values seen.
long long ReferenceNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    return std::clamp(negative ? -value : value, static_cast<long long>(INT_MIN),
                      static_cast<long long>(INT_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("SkinSetting.xml", data, size);
    SkinDefinition definition;
    if (!ReadSkinDefinition(path, "MainDlgSetting", definition)) return 0;
    const auto bound = static_cast<std::size_t>(kMaxSkinListEntries);
    if (definition.buttons.size() > bound || definition.statics.size() > bound ||
        definition.windowPositions.size() > bound || definition.palette.size() > bound) {
        std::abort();
    }
    for (const SkinColour& colour : definition.palette) {
        if (colour.value > 0xFFFFFFu || colour.role.empty()) std::abort();
    }
    // The number rule over the input's own text (a bounded piece of it).
    const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
    if (engine::LeadingDecimal(text) != ReferenceNumber(text)) std::abort();
    return 0;
}
