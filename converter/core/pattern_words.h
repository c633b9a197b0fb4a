#pragma once

// Why a name pattern cannot be used, in the words both front ends show (the
// selected language's): the command line's --name and the window's stored
// pattern at Start and in the options.

#include <string>

#include "converter/engine/output/output_naming.h"

namespace core {

// "no such field {foo} (fields: {artist} ...)", "a name pattern cannot start
// with "/": ..."; empty for a pattern without fault.
std::string PatternFaultWords(const engine::PatternFault& fault);

}  // namespace core
