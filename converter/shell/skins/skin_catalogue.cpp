#include "converter/shell/skins/skin_catalogue.h"

#include <algorithm>
#include <cctype>

#include "platform/directory.h"
#include "platform/program_folder.h"
#include "platform/user_folders.h"

namespace {

constexpr std::size_t kMaxDefinitionPath = 200;
constexpr const char* kDefinitionName = "SkinSetting.xml";

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

bool BeginsWith(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

std::vector<std::string> InstalledSkins() {
    std::vector<std::string> names;
    for (const std::string& dataFolder : platform::DataFolders()) {
        const std::string skins = dataFolder + "Skins/";
        for (const platform::DirEntry& entry : platform::ListDirectory(skins, "*.*")) {
            if (!entry.isFolder) continue;
            const std::string definition = skins + entry.name + "/" + kDefinitionName;
            if (definition.size() >= kMaxDefinitionPath || !platform::PathExists(definition))
                continue;
            if (std::find(names.begin(), names.end(), entry.name) == names.end())
                names.push_back(entry.name);
        }
    }
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

std::string InstalledSkinFolder(const std::string& skinName) {
    for (const std::string& dataFolder : platform::DataFolders()) {
        const std::string folder = dataFolder + "Skins/" + skinName + "/";
        if (!skinName.empty() && platform::PathExists(folder + kDefinitionName)) return folder;
    }
    return platform::ProgramFolder() + "Skins/" + skinName + "/";
}

std::string UsableSkin(const std::string& wanted) {
    const std::vector<std::string> installed = InstalledSkins();
    for (const std::string& name : {wanted, std::string("Default")}) {
        if (std::find(installed.begin(), installed.end(), name) != installed.end()) return name;
    }
    return installed.empty() ? wanted : installed.front();
}

std::string StartupSkin(const std::string& setting) {
    return UsableSkin(setting.empty() ? std::string("Default") : setting);
}

int FirstEntryBeginningWith(const std::vector<std::string>& names, const std::string& prefix) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (BeginsWith(names[i], prefix)) return static_cast<int>(i);
    }
    return -1;
}
