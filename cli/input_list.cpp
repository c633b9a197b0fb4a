#include "cli/input_list.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "converter/engine/folder_walk.h"

namespace cli {

bool ReadPathList(std::FILE* in, bool nulSeparated, std::vector<std::string>* paths,
                  std::string* error) {
    const int end = nulSeparated ? '\0' : '\n';
    std::string current;
    auto take = [&] {
        if (!nulSeparated && !current.empty() && current.back() == '\r') current.pop_back();
        if (!current.empty()) paths->push_back(current);
        current.clear();
    };
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
        if (c == end) {
            take();
        } else {
            current += static_cast<char>(c);
        }
    }
    if (std::ferror(in)) {
        *error = std::strerror(errno);
        return false;
    }
    take();
    return true;
}

std::vector<InputFile> ExpandInputs(const std::vector<std::string>& paths) {
    std::vector<InputFile> files;
    for (const std::string& path : paths) {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            files.push_back({path, ""});
            continue;
        }
        const std::string folder = engine::WithoutTrailingSlash(path);
        const engine::FolderWalk walk = engine::WalkMediaFolder(folder);
        if (walk.files.empty()) files.push_back({path, "", true});
        for (const std::string& file : walk.files) files.push_back({file, folder});
    }
    return files;
}

}  // namespace cli
