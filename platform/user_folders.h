#pragma once

#include <string>
#include <vector>

#include "platform/platform_export.h"

namespace platform {

// Where the program keeps what a user changes. A program folder the user can
// write keeps everything beside the program (Config.ini, Scribe/); an installed
// program whose folder belongs to the system keeps them in the user's XDG
// folders instead: $XDG_CONFIG_HOME/quillon/ and $XDG_STATE_HOME/quillon/Scribe/
// (~/.config and ~/.local/state when unset).

// True when the user can create files in the program folder.
QUILLON_PLATFORM_API bool ProgramFolderWritable();

// The folder that holds Config.ini, ending with '/'.
QUILLON_PLATFORM_API std::string ConfigFolder();

// The log folder, ending with '/'.
QUILLON_PLATFORM_API std::string LogFolder();

// The user's own data folder: $XDG_DATA_HOME/quillon/ (~/.local/share/quillon/),
// where a user adds skins, profiles and languages without touching the program.
QUILLON_PLATFORM_API std::string UserDataFolder();

// The folders searched for shipped data (Skins/, Profiles/, Lang/), in order:
// the program folder, then the user's data folder.
QUILLON_PLATFORM_API std::vector<std::string> DataFolders();

// The first of DataFolders() that holds `relativePath`; the program folder's
// path when none does.
QUILLON_PLATFORM_API std::string FindDataPath(const std::string& relativePath);

// Makes `folder` and any missing folder above it; true when it exists after.
QUILLON_PLATFORM_API bool MakeFolderPath(const std::string& folder);

}  // namespace platform
