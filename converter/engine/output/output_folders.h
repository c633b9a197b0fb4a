#pragma once

// Where a task's output goes: the folders below the output folder that a
// batch's naming asks for, the check that leaves out a task whose output
// exists already, the output's name, and moving the finished file there.

#include <string>

#include "converter/engine/output/output_names.h"
#include "converter/engine/output/output_naming.h"
#include "converter/engine/output/unfinished_output.h"

namespace engine {

// `folder` with its trailing '/' (empty stays empty).
std::string FolderWithSlash(std::string folder);

// The folder (ending in '/') that holds `target`, an output path below the
// output folder `top` (ending in '/'); its missing folders below `top` are
// created (never `top` itself). Unfinished files that ended runs left there
// are removed as at the start of a batch, the first time the batch uses the
// folder (`cleaned` remembers). Empty, with the folder and the reason in
// `error`, when a folder cannot be created (a file stands in the way, no
// permission).
struct FolderError {
    std::string folder;       // the folder that cannot be created
    std::string systemError;  // as strerror gives it
};
std::string PrepareOutputFolder(const std::string& top, const std::string& target,
                                CleanedFolders& cleaned, FolderError* error);

// The task is to be skipped: the naming skips existing outputs and something
// exists under the task's claimed output name `claimed`. That name was handed
// out once in the batch (ClaimOutputName), so what is there was made before
// the batch or by another run.
bool SkipsExistingOutput(const OutputNaming& naming, const std::string& claimed);

// The output name of task `number` (1-based), whose output name before any
// "(n)" is `target`: the task's claim in `claims`. When the naming skips
// existing outputs, a name taken by an earlier task of the batch gets its
// "(n)" as always, while files on disk do not move the name on (they are the
// outputs to skip); otherwise the next name free on disk and among claims.
std::string ClaimOutputName(const OutputNaming& naming, OutputNameClaims& claims, int number,
                            const std::string& target);

// Where a finished file went.
struct PublishedOutput {
    std::string path;      // the name the file got; empty when it did not move
    bool skipped = false;  // the naming skips existing outputs and `target` appeared meanwhile
    std::string error;     // why it could not be moved
};

// Moves the finished file `unfinished` of task `number` to its name: exactly
// its claimed name when the naming skips existing outputs (another run may
// have published it meanwhile: its file stays, and the task counts as skipped),
// otherwise its claimed name, or the next free "(n)" one if that was taken
// meanwhile. Never replaces anything.
PublishedOutput PublishFinishedOutput(const std::string& unfinished, const std::string& target,
                                      const OutputNaming& naming, OutputNameClaims& claims,
                                      int number);

}  // namespace engine
