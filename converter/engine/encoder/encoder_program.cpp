/*
 * Builds the encoder program's path: the program folder plus its fixed name.
 */
#include "converter/engine/encoder/encoder_program.h"

#include "platform/program_folder.h"

namespace engine {

std::string EncoderProgram() {
    return platform::ProgramFolder() + "codecs/coder";
}

}  // namespace engine
