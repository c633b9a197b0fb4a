#pragma once

// Where the encoder is: the one place that names its program file.

#include <string>

namespace engine {

// The encoder program: ProgramFolder() + "codecs/coder".
std::string EncoderProgram();

}  // namespace engine
