#pragma once

// Where quillon-convert writes: -o, else the settings' folder, else the default
// folder in the documents folder. A folder named with -o that is missing is
// made (with the folders above it) once there is something to convert; the
// settings' folder must exist, as in the window.

#include <string>

#include "cli/cli_options.h"

struct Settings;

namespace cli {

struct OutputFolder {
    std::string path;
    std::string error;      // why the folder cannot be used; empty when it can
    bool toCreate = false;  // -o named a folder that is not there yet
    bool created = false;   // MakeOutputFolder made it for this run
};

OutputFolder ChooseOutputFolder(const CliOptions& options, const Settings& settings);

// Makes a folder that ChooseOutputFolder found missing; sets `error` when it
// cannot be made. A folder that another run made meanwhile is used as it is
// and is not told as made by this run.
void MakeOutputFolder(OutputFolder& folder);

}  // namespace cli
