/*
 * Turns one finished file's fields into a single-line JSON object and writes such lines to a
 * shared stream. JsonString escapes the text one byte or one whole UTF-8 sequence at a time, and
 * JsonResultLine builds the object from its results. JsonLineWriter::Write composes the whole line
 * before it takes the lock, so the lock covers only the write and the flush.
 */
#include "cli/json_lines.h"

#include <cstdio>

#include "converter/engine/text/utf8_text.h"

namespace cli {

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        const std::size_t length = engine::Utf8SequenceLength(text);
        // A length of 0 marks a byte that starts no valid sequence. It becomes one U+FFFD and only
        // that byte is dropped, so the scan picks up again at the next byte.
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
            // A multi-byte sequence is copied whole, so its bytes are never escaped one by one.
            json.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return json + "\"";
}

std::string JsonResultLine(const std::string& source, const std::string& output,
                           const std::string& status, const std::string& reason, double seconds) {
    char secondsText[32];
    // A negative time is written as 0.00. Two decimals are kept, so 3.456 gives 3.46.
    std::snprintf(secondsText, sizeof secondsText, "%.2f", seconds < 0 ? 0.0 : seconds);
    return "{\"source\":" + JsonString(source) +
           ",\"output\":" + (output.empty() ? std::string("null") : JsonString(output)) +
           ",\"status\":" + JsonString(status) +
           ",\"reason\":" + (reason.empty() ? std::string("null") : JsonString(reason)) +
           ",\"seconds\":" + secondsText + "}";
}

void JsonLineWriter::Write(const std::string& source, const std::string& output,
                           const std::string& status, const std::string& reason, double seconds) {
    // The line is built before locking so that slow escaping never holds other threads back.
    const std::string line = JsonResultLine(source, output, status, reason, seconds) + "\n";
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

}  // namespace cli
