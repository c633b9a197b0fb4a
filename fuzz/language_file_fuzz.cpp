// The interface text library over any language file: it loads the file,
// selects it and looks texts up; every answer is a readable text.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "lingo/lingo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string mask = [] {
        std::filesystem::create_directories(fuzz::ScratchFolder() + "Lang");
        return fuzz::ScratchFolder() + "Lang/*.xml";
    }();
    fuzz::WriteScratchFile("Lang/English.xml", data, size);
    const int count = InitLanguages(mask.c_str());
    if (count < 0 || count > 1 || GetLanguageCount() != count) std::abort();
    SelectLanguage(0);
    const char* const pairs[][2] = {
        {"MsgBox", "Info"}, {"MainUI", "treeSource"}, {"MsgBox", ""}, {"", "missing"}};
    for (const auto& pair : pairs) {
        const char* text = GetLanguageText(pair[0], pair[1]);
        if (text == nullptr) std::abort();
        static_cast<void>(std::strlen(text));
    }
    if (GetLanguageText(nullptr, "x") == nullptr) std::abort();
    return 0;
}
