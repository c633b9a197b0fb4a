/*
 * Builds an output path relative to the output folder from a task's tags and a naming pattern such
 * as "{artist}/{album}/{track} {title}". Each slash-separated part is expanded by Expand and
 * FieldValue, then made file-name safe by SafeNameComponent. Kept source folders come first, and
 * empty components are dropped. CheckNamePattern, UnknownPatternField and PatternUsesTags check
 * the same pattern text ahead of time against the same kFields list.
 */
#include "converter/engine/output/output_naming.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/utf8_text.h"

namespace engine {
namespace {

// Leaves room in a file name's 255 bytes for "(n)" and an extension.
constexpr std::size_t kComponentBytes = 200;

constexpr std::array<std::string_view, 8> kFields = {"artist", "album", "title", "track",
                                                     "disc",   "year",  "genre", "name"};

bool IsKnownField(std::string_view name) {
    for (std::string_view field : kFields) {
        if (field == name) return true;
    }
    return false;
}

// The tag's value without surrounding blanks; empty when the tag is missing
// or holds nothing that could stand in a name ("..", blanks).
std::string Tag(const CMediaRecord& task, const std::string& key) {
    const auto found = task.tags.find(key);
    // Emptiness is judged on the sanitized value, but the trimmed raw value is returned; callers
    // sanitize the whole component later.
    if (found == task.tags.end() || SafeNameComponent(found->second).empty()) return {};
    return std::string(TrimBlanks(found->second));
}

// "3/12" and "03" give 3; nothing when the value does not start with a digit.
std::optional<long> LeadingNumber(const std::string& value) {
    if (value.empty() || value[0] < '0' || value[0] > '9') return std::nullopt;
    long number = 0;
    for (char c : value) {
        // Growth stops once the value passes 100000, which keeps the long from overflowing on long
        // digit runs.
        if (c < '0' || c > '9' || number > 100000) break;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string FieldValue(const CMediaRecord& task, std::string_view field) {
    if (field == "artist") {
        std::string artist = Tag(task, "artist");
        if (artist.empty()) artist = Tag(task, "album_artist");
        return artist.empty() ? std::string(kUnknownArtist) : artist;
    }
    if (field == "album") {
        const std::string album = Tag(task, "album");
        return album.empty() ? std::string(kUnknownAlbum) : album;
    }
    if (field == "title") {
        const std::string title = Tag(task, "title");
        return title.empty() ? task.title : title;
    }
    if (field == "track" || field == "disc") {
        const std::string value = Tag(task, std::string(field));
        const auto number = LeadingNumber(value);
        if (!number) return value;
        std::string digits = std::to_string(*number);
        // Tracks are padded to two digits, so "3/12" becomes "03"; discs are not, so "1/2" stays
        // "1". A non-numeric value is returned unchanged.
        if (field == "track" && digits.size() < 2) digits.insert(0, 1, '0');
        return digits;
    }
    if (field == "year") {
        std::string date = Tag(task, "date");
        if (date.empty()) date = Tag(task, "year");
        // "2004-05-01" gives "2004"; "04/05" keeps its full text, since a non-digit comes before
        // index 4.
        const bool yearFirst = date.size() >= 4 && LeadingNumber(date.substr(0, 4)) &&
                               date.find_first_not_of("0123456789") >= 4;
        return yearFirst ? date.substr(0, 4) : date;
    }
    if (field == "genre") return Tag(task, "genre");
    return task.title;  // "name"
}

// Expands the fields of one component of the pattern.
std::string Expand(std::string_view component, const CMediaRecord& task) {
    std::string result;
    while (!component.empty()) {
        const std::size_t open = component.find('{');
        if (open == std::string_view::npos) break;
        const std::size_t close = component.find('}', open + 1);
        // An unclosed brace ends expansion, and the rest is appended verbatim below.
        if (close == std::string_view::npos) break;
        const std::string_view field = component.substr(open + 1, close - open - 1);
        if (IsKnownField(field)) {
            result += component.substr(0, open);
            result += FieldValue(task, field);
            component.remove_prefix(close + 1);
        } else {
            // An unknown "{x}" stays literal: the copy runs through '{' and the search resumes
            // after it.
            result += component.substr(0, open + 1);
            component.remove_prefix(open + 1);
        }
    }
    result += component;
    return result;
}

// "a//b" gives "a", "", "b"; "" gives one empty part, never zero parts.
std::vector<std::string_view> SplitAtSlashes(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t slash = text.find('/');
        parts.push_back(text.substr(0, slash));
        if (slash == std::string_view::npos) return parts;
        text.remove_prefix(slash + 1);
    }
}

// The source's folders below the folder it was added with ("" for none).
std::vector<std::string_view> KeptFolders(const CMediaRecord& task) {
    // addedFolder "/music" and source "/music/rock/live/x.flac" give "rock", "live"; a source
    // directly in the folder, or outside it, gives none. The views point into task.sourcePath.
    if (task.addedFolder.empty()) return {};
    std::string prefix = task.addedFolder;
    if (prefix.back() != '/') prefix += '/';
    std::string_view source = task.sourcePath;
    if (!source.starts_with(prefix)) return {};
    source.remove_prefix(prefix.size());
    const std::size_t lastSlash = source.rfind('/');
    if (lastSlash == std::string_view::npos) return {};
    return SplitAtSlashes(source.substr(0, lastSlash));
}

bool IsControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string SafeNameComponent(std::string_view text) {
    std::string safe;
    for (char c : text) {
        const bool unsafe = c == '/' || c == '\\' || IsControlByte(c);
        safe += unsafe ? '_' : c;
    }
    std::size_t start = 0;
    while (start < safe.size() && (safe[start] == '.' || safe[start] == ' ')) ++start;
    safe.erase(0, start);
    safe.resize(CutAtCharacter(safe, kComponentBytes).size());
    while (!safe.empty() && safe.back() == ' ') safe.pop_back();
    return safe;
}

std::string OutputRelativeName(const OutputNaming& naming, const CMediaRecord& task) {
    std::string relative;
    auto append = [&relative](const std::string& component) {
        if (component.empty()) return;
        if (!relative.empty()) relative += '/';
        relative += component;
    };
    if (naming.keepFolders) {
        for (std::string_view folder : KeptFolders(task)) append(SafeNameComponent(folder));
    }
    if (naming.pattern.empty()) {
        // Without a pattern the title is used without SafeNameComponent.
        if (relative.empty()) return task.title;  // the name it always had
        return relative + "/" + task.title;
    }
    const std::vector<std::string_view> parts = SplitAtSlashes(naming.pattern);
    // Every part but the last becomes a folder; a part that expands to nothing is dropped rather
    // than making an empty folder.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        append(SafeNameComponent(Expand(parts[i], task)));
    std::string name = SafeNameComponent(Expand(parts.back(), task));
    // The file name itself may not vanish: it falls back to the sanitized title, then to "_".
    if (name.empty()) name = SafeNameComponent(task.title);
    if (name.empty()) name = "_";
    append(name);
    return relative;
}

bool PatternUsesTags(std::string_view pattern) {
    for (std::string_view field : kFields) {
        // "{name}" is only the title, which needs no tags.
        if (field == "name") continue;
        if (pattern.find("{" + std::string(field) + "}") != std::string_view::npos) return true;
    }
    return false;
}

std::string UnknownPatternField(std::string_view pattern) {
    for (std::size_t open = pattern.find('{'); open != std::string_view::npos;
         open = pattern.find('{', open + 1)) {
        const std::size_t close = pattern.find('}', open + 1);
        // An unclosed brace is reported with everything from '{' on.
        if (close == std::string_view::npos) return std::string(pattern.substr(open));
        const std::string_view field = pattern.substr(open + 1, close - open - 1);
        if (!IsKnownField(field)) return std::string(pattern.substr(open, close - open + 1));
    }
    return {};
}

PatternFault CheckNamePattern(std::string_view pattern) {
    // Checked in order: an unknown field first, then a leading slash, then any ".." component; the
    // first match is the only fault returned.
    if (std::string field = UnknownPatternField(pattern); !field.empty()) {
        return {PatternFault::Kind::kUnknownField, std::move(field)};
    }
    if (TrimBlanks(pattern).starts_with('/')) return {PatternFault::Kind::kFromRoot};
    for (std::string_view folder : SplitAtSlashes(pattern)) {
        if (TrimBlanks(folder) == "..") return {PatternFault::Kind::kParentFolder};
    }
    return {};
}

// "{artist} {album} ... {name}" in kFields order.
std::string PatternFieldsText() {
    std::string text;
    for (std::string_view field : kFields) {
        if (!text.empty()) text += ' ';
        text += '{';
        text += field;
        text += '}';
    }
    return text;
}

}  // namespace engine
