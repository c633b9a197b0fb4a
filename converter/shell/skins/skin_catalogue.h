#pragma once

#include <string>
#include <vector>

// The installed skins: the folders directly under Skins/ of the program folder,
// and then of the user's data folder, that hold a SkinSetting.xml whose full path
// is shorter than 200 characters; sorted without regard to case, each name once
// (the program folder's skin wins).
std::vector<std::string> InstalledSkins();

// The folder of the skin `skinName`, ending with '/': the program folder's when
// it has that skin, else the user's data folder's when that has it, else the
// program folder's path all the same (which then reads as no skin).
std::string InstalledSkinFolder(const std::string& skinName);

// The skin to show for the setting `wanted`: `wanted` itself when it is
// installed, else "Default", else the first installed skin; `wanted` when no
// skin is installed at all. A name that is no installed skin (removed, or
// garbage) would leave a window without its buttons.
std::string UsableSkin(const std::string& wanted);

// The skin the window starts with for the Skin setting `setting`: the usable
// skin for it, an empty setting asking for "Default".
std::string StartupSkin(const std::string& setting);

// The index of the first of `names` that begins with `prefix` (without regard to
// case), or -1 when none does.
int FirstEntryBeginningWith(const std::vector<std::string>& names, const std::string& prefix);
