/*
 * Finds the folders the program works with: its own folder and the user's documents folder. The
 * program folder is one that SetProgramFolder installed; otherwise it is read once from the link
 * /proc/self/exe and kept for the run. The override is shared under a mutex, so any thread may set
 * or read it. The documents folder is tried from XDG_DOCUMENTS_DIR, then from the last
 * XDG_DOCUMENTS_DIR line of user-dirs.dirs, and otherwise is HOME/Documents. Every folder returned
 * ends in '/'.
 */
#include "platform/program_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/regular_file.h"

namespace platform {
namespace {

// An empty text becomes "/", so callers must screen out an empty folder when it has another
// meaning.
std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The trailing slash is kept: "/usr/bin/app" gives "/usr/bin/". A path without '/' gives empty,
// which ExecutableFolder takes as a failure.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExecutableFolder() {
    std::string path(4096, '\0');
    for (;;) {
        // readlink adds no NUL and truncates without notice, so a length that fills the buffer may
        // be cut; the buffer then doubles (4096, 8192, ...) until the length comes out shorter.
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) break;
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            std::string folder = FolderOf(path);
            if (!folder.empty()) return folder;
            break;
        }
        path.resize(path.size() * 2);
    }
    // Without /proc the working folder is the best remaining guess.
    std::string cwd(4096, '\0');
    if (getcwd(cwd.data(), cwd.size()) != nullptr) {
        // getcwd leaves a NUL-terminated path in the buffer, and the text is cut at that NUL.
        cwd.resize(cwd.find('\0'));
        return WithTrailingSlash(cwd);
    }
    return "./";
}

std::mutex overrideMutex;
std::string overrideFolder;  // guarded by overrideMutex; empty: the executable's folder

// Tries HOME when it is set and non-empty, then the password entry of the real user, then "/".
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return "/";
}

// A value of user-dirs.dirs: "$HOME/Documents" or "/absolute/path", in double
// quotes, with backslash escapes.
std::string ExpandUserDir(const std::string& raw, const std::string& home) {
    std::string value = raw;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        std::string unquoted;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            if (value[i] == '\\' && i + 2 < value.size()) ++i;
            unquoted += value[i];
        }
        value = unquoted;
    }
    // substr(5) keeps the slash: with home "/home/u", "$HOME/Documents" gives "/home/u/Documents".
    // A relative value or any other variable gives empty, and the caller falls back.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) return home + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
    return std::string();
}

std::string DocumentsFromUserDirsFile(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is absolute.
    std::string config =
        configHome != nullptr && *configHome == '/' ? std::string(configHome) : home + "/.config";
    const std::string path = config + "/user-dirs.dirs";
    // Only a regular file: opening a pipe of that name would wait for a writer.
    const std::optional<std::string> content =
        ReadRegularFile(path, std::numeric_limits<std::size_t>::max());
    if (!content) return std::string();
    std::istringstream file(*content);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string found;
    while (std::getline(file, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        // Trailing CR and blanks go first, so a quoted value ends with its quote and is unquoted.
        while (!value.empty() &&
               (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) {
            value.pop_back();
        }
        found = ExpandUserDir(value, home);  // the last assignment wins, as in the shell
    }
    return found;
}

}  // namespace

std::string ProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(overrideMutex);
        if (!overrideFolder.empty()) return overrideFolder;
    }
    static const std::string executableFolder = ExecutableFolder();
    return executableFolder;
}

void SetProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(overrideMutex);
    // An empty folder clears the override, and ProgramFolder then returns the executable's folder.
    overrideFolder = folder.empty() ? std::string() : WithTrailingSlash(folder);
}

// "a/b/" gives an empty name, and a path without '/' is returned whole.
std::string FileNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DocumentsFolder() {
    const std::string home = HomeFolder();
    std::string documents;
    if (const char* fromEnv = std::getenv("XDG_DOCUMENTS_DIR"); fromEnv != nullptr) {
        // An environment value is expanded like a file value, so a relative one is ignored and the
        // file is read next.
        documents = ExpandUserDir(fromEnv, home);
    }
    if (documents.empty()) documents = DocumentsFromUserDirsFile(home);
    // A documents folder set to the home folder itself means "not configured".
    if (documents.empty() || WithTrailingSlash(documents) == WithTrailingSlash(home)) {
        // The trailing slashes make "/home/u" and "/home/u/" compare equal above.
        documents = home + "/Documents";
    }
    return WithTrailingSlash(documents);
}

}  // namespace platform
