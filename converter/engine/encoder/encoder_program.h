#pragma once

// Where the encoder is: the one place that names its program file.

#include <string>

namespace engine {

// The encoder program in the program folder; its name is spelled here alone.
std::string EncoderProgram();

}  // namespace engine
