/*
 * Finds installed skins by scanning Skins/ under each data folder in turn, and picks the skin a
 * setting should use. A skin counts as installed only when its folder holds the definition file.
 * Lookups walk the data folders in the same order, so the earliest data folder that has a skin
 * supplies it.
 */
#include "converter/shell/skins/skin_catalogue.h"

#include <algorithm>

#include "converter/engine/text/ascii_text.h"
#include "platform/directory.h"
#include "platform/program_folder.h"
#include "platform/user_folders.h"

namespace {

constexpr std::size_t kMaxDefinitionPath = 200;
constexpr const char* kDefinitionName = "SkinSetting.xml";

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
            // Names are compared exactly here, so Blue and blue are both kept; stable_sort below
            // then keeps them in their scan order.
            if (std::find(names.begin(), names.end(), entry.name) == names.end())
                names.push_back(entry.name);
        }
    }
    std::stable_sort(names.begin(), names.end(), engine::LessIgnoringCase);
    return names;
}

std::string InstalledSkinFolder(const std::string& skinName) {
    for (const std::string& dataFolder : platform::DataFolders()) {
        const std::string folder = dataFolder + "Skins/" + skinName + "/";
        // An empty name would test Skins//, so it goes straight to the program-folder path.
        if (!skinName.empty() && platform::PathExists(folder + kDefinitionName)) return folder;
    }
    return platform::ProgramFolder() + "Skins/" + skinName + "/";
}

std::string UsableSkin(const std::string& wanted) {
    const std::vector<std::string> installed = InstalledSkins();
    // The setting is tried before Default.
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
        if (engine::StartsWithIgnoringCase(names[i], prefix)) return static_cast<int>(i);
    }
    return -1;
}
