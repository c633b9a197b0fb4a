/*
 * Prepares a track's tags for the encoder and writes them as an ffmetadata file. TagsForEncoder
 * filters the tags and caps their values, MetadataFileText escapes them into the file's text, and
 * TagFile writes that text to a private temporary file. TagFile holds one path at a time and
 * deletes that file on the next Write or when it is destroyed.
 */
#include "converter/engine/encoder/tag_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "converter/engine/text/utf8_text.h"

namespace engine {
namespace {

// A key or value as the metadata format reads it: its special characters and
// line breaks behind a '\'.
void AppendEscaped(std::string& text, const std::string& part) {
    for (const char c : part) {
        // For example, the key "a=b" is written as a\=b, and a line break stays in place with a
        // backslash before it.
        if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n' || c == '\r') text += '\\';
        text += c;
    }
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // A TMPDIR that is unset or not absolute falls back to /tmp; the trailing slash lets callers
    // append a file name directly.
    std::string path = folder != nullptr && folder[0] == '/' ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried; a write of zero bytes counts as a failure, so the loop
        // cannot spin.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

MediaTags TagsForEncoder(const CMediaRecord& task, std::vector<CutTag>* cut) {
    MediaTags tags;
    for (const auto& [key, value] : task.tags) {
        if (key == "cuesheet" || value.empty()) continue;
        // The log gets the value's full length before the cut; with a null `cut` the value is
        // still cut, just not reported.
        if (value.size() > kMaxTagValueBytes && cut != nullptr) cut->push_back({key, value.size()});
        tags[key] = std::string(CutAtCharacter(value, kMaxTagValueBytes));
    }
    return tags;
}

std::string MetadataFileText(const MediaTags& tags) {
    std::string text = ";FFMETADATA1\n";
    for (const auto& [key, value] : tags) {
        AppendEscaped(text, key);
        text += '=';
        AppendEscaped(text, value);
        text += '\n';
    }
    return text;
}

TagFile::~TagFile() {
    Remove();
}

void TagFile::Remove() {
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
}

bool TagFile::Write(const std::string& text, std::string* error) {
    Remove();
    std::string path = TemporaryFolder() + "quillon-tags-XXXXXX";
    // mkstemp makes the file for this user alone (mode 0600), under a name no
    // other process holds.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, text);
    // errno is saved before close can change it; when the write failed, its reason is the one
    // reported.
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        if (error) *error = std::strerror(written ? errno : writeError);
        // The failed file is deleted at once and path_ stays empty, because Remove already cleared
        // it.
        unlink(path.c_str());
        return false;
    }
    path_ = std::move(path);
    return true;
}

}  // namespace engine
