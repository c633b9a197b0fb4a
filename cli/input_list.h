#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "converter/engine/input/folder_walk.h"

namespace cli {

// One file to convert, and the folder it was found in when a folder was given
// (a folder without any media file: nothing to convert).
using InputFile = engine::AddedInput;

// Reads the paths of a list: one a line (a trailing '\r' and empty lines are
// dropped), or, with `nulSeparated`, each ended by a NUL character. False,
// with the reason in `error`, when the stream cannot be read.
bool ReadPathList(std::FILE* in, bool nulSeparated, std::vector<std::string>* paths,
                  std::string* error);

}  // namespace cli
