#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/program_folder.h"

namespace platform {
namespace {

std::string Home() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path (the standard
// says relative ones are ignored), else the fallback under the home folder.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    return Home() + "/" + fallbackUnderHome;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

bool ProgramFolderWritable() {
    // A folder owned by someone else is not the user's, even where its group or
    // everyone may write it.
    const std::string folder = ProgramFolder();
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || info.st_uid != geteuid()) return false;
    return access(folder.c_str(), W_OK) == 0;
}

std::string ConfigFolder() {
    if (ProgramFolderWritable()) return ProgramFolder();
    const std::string folder = XdgFolder("XDG_CONFIG_HOME", ".config") + "/quillon/";
    MakeFolderPath(folder);  // a failure shows as settings that are not kept
    return folder;
}

std::string LogFolder() {
    if (ProgramFolderWritable()) return ProgramFolder() + "Scribe/";
    return XdgFolder("XDG_STATE_HOME", ".local/state") + "/quillon/Scribe/";
}

std::string UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "/quillon/";
}

std::vector<std::string> DataFolders() {
    std::vector<std::string> folders{ProgramFolder()};
    const std::string user = UserDataFolder();
    if (user != folders.front()) folders.push_back(user);
    return folders;
}

std::string FindDataPath(const std::string& relativePath) {
    for (const std::string& folder : DataFolders()) {
        if (Exists(folder + relativePath)) return folder + relativePath;
    }
    return ProgramFolder() + relativePath;
}

bool MakeFolderPath(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0755);  // existing parts are no error
    }
    mkdir(folder.c_str(), 0755);
    return Exists(folder);
}

}  // namespace platform
