#pragma once

// Where outputs go when the user chose no folder: the same place for the
// window and quillon-convert.

#include <string>

namespace core {

// "Quillon Audio Outputs" in the user's documents folder, ending with '/'.
std::string DefaultOutputFolder();

// DefaultOutputFolder(), created first with any folder missing above it (the
// documents folder itself may be missing on a fresh system). A folder that
// cannot be made is no error here: it shows when the folder is used.
std::string MakeDefaultOutputFolder();

}  // namespace core
