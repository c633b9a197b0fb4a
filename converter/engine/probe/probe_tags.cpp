/*
 * Follows the encoder's report as a small state machine. Lines before "Input #" are skipped, and
 * lines indented two spaces or less pick the section. A "Metadata:" line in the container or the
 * first audio stream opens a block whose deeper lines become entries of container_ or stream_. The
 * first unindented non-blank line ends it all, and Tags() merges the two places through KeptTags.
 */
#include "converter/engine/probe/probe_tags.h"

#include <string>

#include "converter/engine/text/ascii_text.h"

namespace engine {
namespace {

int Indentation(std::string_view line) {
    int count = 0;
    while (count < static_cast<int>(line.size()) && line[count] == ' ') ++count;
    return count;
}

}  // namespace

bool ProbeTagScanner::FeedLine(std::string_view line) {
    if (done_) return true;
    const int indent = Indentation(line);
    const std::string_view text = TrimBlanks(line);
    if (section_ == Section::kBefore) {
        if (line.starts_with("Input #")) section_ = Section::kContainer;
        return false;
    }
    if (indent == 0 && !text.empty()) {
        // The encoder's next message: the report on the input is over.
        done_ = true;
        return true;
    }
    // Example: "  Metadata:" sets the indent to 2, so "    title : X" (indent 4) is an entry. "
    // Duration: ..." (indent 2) closes the block and is then handled as a section line; a blank
    // line closes it too.
    if (metadataIndent_ >= 0) {
        if (indent > metadataIndent_) {
            Entry(text);
            return false;
        }
        metadataIndent_ = -1;
        current_ = nullptr;
    }
    if (text == "Metadata:") {
        if (section_ == Section::kContainer) current_ = &container_;
        if (section_ == Section::kAudioStream) current_ = &stream_;
        if (current_ != nullptr) metadataIndent_ = indent;
        return false;
    }
    if (indent <= 2 && !text.empty()) {
        // "Duration:", "Chapters:", "Stream #0:n..." and the like end the
        // container's part; only the first audio stream's tags are read.
        section_ = Section::kOther;
        if (text.starts_with("Stream #") && text.find(": Audio:") != std::string_view::npos &&
            !audioSeen_) {
            audioSeen_ = true;
            section_ = Section::kAudioStream;
        }
    }
    return false;
}

void ProbeTagScanner::Entry(std::string_view text) {
    // "key             : value"; a value's further lines read ": more".
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = TrimBlanks(text.substr(0, colon));
    std::string_view value = text.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    // A continuation line ": more" has no name. It joins the previous entry after a line break, or
    // is dropped when the block has no entry yet.
    if (name.empty()) {
        if (!current_->empty()) {
            std::string& previous = current_->back().second;
            previous += '\n';
            previous += value;
        }
        return;
    }
    current_->emplace_back(name, value);
}

MediaTags ProbeTagScanner::Tags() const {
    return KeptTags(container_, stream_);
}

}  // namespace engine
