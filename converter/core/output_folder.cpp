/*
 * Builds the default output path from the platform's documents folder plus a fixed subfolder name,
 * and creates that folder on request.
 */
#include "converter/core/output_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/program_folder.h"

namespace core {

std::string DefaultOutputFolder() {
    return platform::DocumentsFolder() + "Quillon Audio Outputs/";
}

std::string MakeDefaultOutputFolder() {
    const std::string folder = DefaultOutputFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}  // namespace core
