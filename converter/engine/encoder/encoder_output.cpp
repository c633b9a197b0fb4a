/*
 * Cuts the encoder's output, which arrives in chunks of any size, into lines and sorts them by
 * kind. EncoderLineSplitter keeps an unfinished line between Feed calls, so a line split across
 * two chunks comes out whole, and Finish hands out the remainder once the output has ended.
 */
#include "converter/engine/encoder/encoder_output.h"

#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/clock_text.h"

namespace engine {

std::vector<std::string> EncoderLineSplitter::Feed(std::string_view chunk) {
    std::vector<std::string> lines;
    for (char c : chunk) {
        // Both '\r' and '\n' end a line, so the empty line between "\r\n" is never returned.
        if (c == '\r' || c == '\n') {
            if (!pending_.empty()) lines.push_back(std::move(pending_));
            pending_.clear();
            continue;
        }
        pending_ += c;
        // A line without a break is handed on in pieces of kMaxLineLength, keeping the buffer
        // bounded.
        if (pending_.size() >= kMaxLineLength) {
            lines.push_back(std::move(pending_));
            pending_.clear();
        }
    }
    return lines;
}

std::optional<std::string> EncoderLineSplitter::Finish() {
    if (pending_.empty()) return std::nullopt;
    std::string rest = std::move(pending_);
    pending_.clear();
    return rest;
}

std::optional<double> ParseTimeField(std::string_view line) {
    const std::size_t at = line.find("time=");
    if (at == std::string_view::npos) return std::nullopt;
    // The value may be padded with blanks after "time="; it ends at the next
    // blank or at the "b" of the bitrate field that follows.
    std::string_view value = TrimBlanks(line.substr(at + 5));
    if (value.empty()) return std::nullopt;
    // For example, "time=  00:01:02.50 bitrate=" gives "00:01:02.50".
    value = value.substr(0, value.find_first_of(" \tb"));
    return ParseEncoderTime(value);
}

EncoderLineKind KindOfEncoderLine(std::string_view line) {
    // This check comes first, so a progress line is never taken for another kind.
    if (line.find("time=") != std::string_view::npos) return EncoderLineKind::kProgress;
    if (line.starts_with("Could not write header")) return EncoderLineKind::kHeaderRefused;
    if (line.find("does not contain any stream") != std::string_view::npos) {
        return EncoderLineKind::kNoStream;
    }
    if (line == "Conversion failed!") return EncoderLineKind::kFailedSummary;
    return EncoderLineKind::kMessage;
}

}  // namespace engine
