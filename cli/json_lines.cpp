#include "cli/json_lines.h"

#include <cstdio>

namespace cli {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`; 0 when the
// first byte starts none.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned value = 0;
    if (first < 0x80) return 1;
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
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are no characters.
    if (value < minimum || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        const std::size_t length = Utf8Length(text);
        if (length == 0) {
            json += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return json + "\"";
}

std::string JsonResultLine(const std::string& source, const std::string& output,
                           const std::string& status, const std::string& reason, double seconds) {
    char secondsText[32];
    std::snprintf(secondsText, sizeof secondsText, "%.2f", seconds < 0 ? 0.0 : seconds);
    return "{\"source\":" + JsonString(source) +
           ",\"output\":" + (output.empty() ? std::string("null") : JsonString(output)) +
           ",\"status\":" + JsonString(status) +
           ",\"reason\":" + (reason.empty() ? std::string("null") : JsonString(reason)) +
           ",\"seconds\":" + secondsText + "}";
}

void JsonLineWriter::Write(const std::string& source, const std::string& output,
                           const std::string& status, const std::string& reason, double seconds) {
    const std::string line = JsonResultLine(source, output, status, reason, seconds) + "\n";
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

}  // namespace cli
