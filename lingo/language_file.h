#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lingo {

// Stores a text for the library's lifetime and gives back a pointer that stays valid.
using InternFn = std::function<const char*(std::string_view)>;

// The texts of one language file: section -> key -> interned text.
struct Language {
    std::string name;  // the root's name attribute, else the file name without ".xml"
    std::map<std::string, std::map<std::string, const char*, std::less<>>, std::less<>> sections;

    // The text of the pair, or null when this language lacks it.
    const char* Find(std::string_view section, std::string_view key) const;
};

// A language file larger than this is refused, and a text longer than that is
// cut (each with a log line): interface texts are short, and a huge one would
// hold the window up and fill the memory.
inline constexpr std::size_t kMaxLanguageFileBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxTextBytes = 4096;

// Reads one language file. Nothing when the file is missing or no regular file, larger than
// kMaxLanguageFileBytes, not well-formed XML, or its root element is not <Language>.
std::optional<Language> ReadLanguageFile(const std::string& path, const InternFn& intern);

}  // namespace lingo
