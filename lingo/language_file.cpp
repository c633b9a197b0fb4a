#include "lingo/language_file.h"

#include <cerrno>
#include <pugixml.hpp>

#include "platform/program_folder.h"
#include "platform/regular_file.h"
#include "scribe/scribe.h"

namespace lingo {

const char* Language::Find(std::string_view section, std::string_view key) const {
    auto s = sections.find(section);
    if (s == sections.end()) return nullptr;
    auto t = s->second.find(key);
    return t == s->second.end() ? nullptr : t->second;
}

namespace {

void Log(const std::string& text) {
    WriteLogLine(text.c_str());
}

// The whole file, when it is a regular file of at most kMaxLanguageFileBytes.
std::optional<std::string> ReadBounded(const std::string& path) {
    std::optional<std::string> content = platform::ReadRegularFile(path, kMaxLanguageFileBytes);
    if (!content && errno == EFBIG) {
        Log("Language file [" + path + "] left out: larger than " +
            std::to_string(kMaxLanguageFileBytes / (1024 * 1024)) + " MiB");
    }
    return content;
}

// `text` cut to kMaxTextBytes, never inside a UTF-8 character.
std::string_view Cut(std::string_view text) {
    if (text.size() <= kMaxTextBytes) return text;
    std::size_t end = kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

std::optional<Language> ReadLanguageFile(const std::string& path, const InternFn& intern) {
    const std::optional<std::string> content = ReadBounded(path);
    if (!content) return std::nullopt;
    pugi::xml_document doc;
    // Default parsing keeps the spaces inside a text; encoding_auto turns UTF-16
    // files into UTF-8 as well.
    if (!doc.load_buffer(content->data(), content->size(), pugi::parse_default,
                         pugi::encoding_auto)) {
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("Language");
    if (!root) return std::nullopt;

    Language lang;
    lang.name = root.attribute("name").as_string();
    if (lang.name.empty()) {
        lang.name = platform::FileNameOf(path);
        auto dot = lang.name.rfind('.');
        if (dot != std::string::npos) lang.name.erase(dot);
    }
    for (pugi::xml_node section : root.children("Section")) {
        auto& texts = lang.sections[section.attribute("name").as_string()];
        for (pugi::xml_node text : section.children("Text")) {
            // The first occurrence of a key wins, as a reader of the file would expect.
            const std::string_view value = text.text().get();
            if (value.size() > kMaxTextBytes &&
                !texts.contains(text.attribute("key").as_string())) {
                Log("Language file [" + path + "]: the text of " +
                    section.attribute("name").as_string() + "/" +
                    text.attribute("key").as_string() + " was cut to " +
                    std::to_string(kMaxTextBytes) + " bytes");
            }
            texts.try_emplace(text.attribute("key").as_string(), intern(Cut(value)));
        }
    }
    return lang;
}

}  // namespace lingo
