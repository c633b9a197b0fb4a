/*
 * Picks the output folder in the order -o, then the settings' folder, then the default folder, and
 * judges whether it can be used. Problems come back as text in `error` rather than as a failure.
 * Only a missing -o folder is marked toCreate, so the caller must check `error` and then call
 * MakeOutputFolder before writing anything there.
 */
#include "cli/output_folder_choice.h"

#include <filesystem>
#include <system_error>

#include "cli/terminal_text.h"
#include "converter/core/output_folder.h"
#include "converter/core/settings.h"
#include "lingo/lingo.h"

namespace cli {

namespace fs = std::filesystem;

OutputFolder ChooseOutputFolder(const CliOptions& options, const Settings& settings) {
    std::string folder;
    std::string origin;
    if (options.outputFolder) {
        folder = *options.outputFolder;
    } else if (!settings.defOutput.empty()) {
        folder = settings.defOutput;
        origin = " (the output folder of the program's settings)";
    } else {
        folder = core::MakeDefaultOutputFolder();  // a failure shows just below
    }
    std::error_code ec;
    // An empty path, from a default folder that could not be made, skips the status call. A
    // default file_status neither is a directory nor exists, so it ends at the "does not exist"
    // message.
    const fs::file_status status = folder.empty() ? fs::file_status() : fs::status(folder, ec);
    if (fs::is_directory(status)) return {folder, "", false, false};
    // Only a folder named with -o may be missing. A missing settings or default folder falls
    // through to an error.
    if (options.outputFolder && !folder.empty() && status.type() == fs::file_type::not_found) {
        return {folder, "", true, false};
    }
    // Something other than a folder is at the path. A status that could not be read counts as not
    // existing and gets the last message.
    if (fs::exists(status)) return {folder, Printable(folder) + origin + ": not a folder"};
    return {folder, Printable(folder) + origin + ": " + GetLanguageText("MsgBox", "DirNotExist")};
}

void MakeOutputFolder(OutputFolder& folder) {
    if (!folder.toCreate) return;
    std::error_code ec;
    // False without an error when the folder is there already (made meanwhile).
    folder.created = fs::create_directories(folder.path, ec);
    // On failure `created` is false and `error` is set, so the caller must check `error`.
    if (ec) {
        folder.error = Printable(folder.path) +
                       ": the output folder cannot be made: " + Printable(ec.message());
    }
}

}  // namespace cli
