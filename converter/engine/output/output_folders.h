#pragma once

// The folders below the output folder that a batch's naming asks for, and the
// check that leaves out a task whose output exists already.

#include <string>

#include "converter/engine/batch/conversion_job.h"

namespace engine {

// The folder (ending in '/') that holds `target`, an output path below the
// job's output folder; its missing folders below the output folder are
// created (never the output folder itself). Unfinished files that ended runs
// left there are removed as at the start of a batch, the first time the batch
// uses the folder. Empty, with the reason in `error`, when a folder cannot be
// created (a file stands in the way, no permission).
std::string PrepareOutputFolder(ConversionJob& job, const std::string& target, std::string* error);

// The task is to be skipped: the job skips existing outputs and something
// exists under the output name `target` (before any "(n)").
bool SkipsExistingOutput(const ConversionJob& job, const std::string& target);

// The output name of task `number` (1-based), whose output name before any
// "(n)" is `target`: `target` itself when the job skips existing outputs (no
// name is numbered then), otherwise the task's claim in job.outputNames.
std::string ClaimOutputName(ConversionJob& job, int number, const std::string& target);

}  // namespace engine
