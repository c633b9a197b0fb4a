#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// One file to convert, and the folder it was found in when a folder was given.
struct InputFile {
    std::string path;
    std::string addedFolder;   // empty for a file given by itself
    bool emptyFolder = false;  // a folder without any media file: nothing to convert
};

// Reads the paths of a list: one a line (a trailing '\r' and empty lines are
// dropped), or, with `nulSeparated`, each ended by a NUL character. False,
// with the reason in `error`, when the stream cannot be read.
bool ReadPathList(std::FILE* in, bool nulSeparated, std::vector<std::string>* paths,
                  std::string* error);

// The files to convert: each path as it is, except folders, which give every
// media file below them (sorted, hidden ones left out) with the folder as
// their added folder; a folder without media files stays as itself, marked.
std::vector<InputFile> ExpandInputs(const std::vector<std::string>& paths);

}  // namespace cli
