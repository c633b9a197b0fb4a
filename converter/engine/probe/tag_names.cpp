/*
 * For each row of kTagNames, ValueOf searches one place for the key and then its other names.
 * KeptTags asks the container before the audio stream, so each key is settled on its own.
 */
#include "converter/engine/probe/tag_names.h"

#include <array>
#include <string_view>

#include "converter/engine/text/ascii_text.h"

namespace engine {
namespace {

// A key of MediaTags and the other names formats give it.
struct TagName {
    std::string_view key;
    std::array<std::string_view, 2> otherNames;
};
constexpr TagName kTagNames[] = {
    {"title", {}},
    {"artist", {}},
    {"album", {}},
    {"album_artist", {"albumartist", "album artist"}},
    {"track", {"tracknumber"}},
    {"disc", {"discnumber"}},
    {"date", {"year"}},
    {"genre", {}},
    {"comment", {"description"}},
    {"cuesheet", {}},
};

// The first value that `place` gives under `name`, case ignored; null when none.
const std::string* ValueOf(const RawTags& place, std::string_view name) {
    for (const auto& [tagName, value] : place) {
        // Empty values are passed over, so an empty "title" lets a later "TITLE" answer.
        if (!value.empty() && EqualsIgnoringCase(tagName, name)) return &value;
    }
    return nullptr;
}

const std::string* ValueOf(const RawTags& place, const TagName& tag) {
    if (const std::string* value = ValueOf(place, tag.key)) return value;
    // Names rank above order: with "albumartist=A" listed before "album_artist=B", the result is
    // B.
    for (std::string_view other : tag.otherNames) {
        if (other.empty()) break;
        if (const std::string* value = ValueOf(place, other)) return value;
    }
    return nullptr;
}

}  // namespace

MediaTags KeptTags(const RawTags& container, const RawTags& audioStream) {
    MediaTags tags;
    for (const TagName& tag : kTagNames) {
        const std::string* value = ValueOf(container, tag);
        // Settled per key: the title may come from the container and the artist from the stream.
        if (value == nullptr) value = ValueOf(audioStream, tag);
        if (value != nullptr) tags.emplace(tag.key, *value);
    }
    return tags;
}

}  // namespace engine
