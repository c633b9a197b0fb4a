#pragma once

// What the command line says about what became of each file: its line as it
// ends ("[2/5] failed: SRC: words (00:00:03)"), its JSON line, and the summary
// at the end. A failure is told in the core's words, as in the window's end
// message, with the encoder's own words in brackets.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/json_lines.h"
#include "converter/engine/batch/parallel_runner.h"

namespace cli {

// One file of the command line with what became of it.
struct FileOutcome {
    std::string source;
    engine::TaskOutcome outcome;
};

// Why a file gave no output (failed or rejected), or how a converted one ended
// early; empty otherwise.
std::string OutcomeReason(const engine::TaskOutcome& outcome);

// The line of a task that ended: "[number/count] converted: SRC -> OUT (00:00:02)", ...
std::string TaskLine(int number, int count, const std::string& source,
                     const engine::TaskOutcome& outcome, uint32_t elapsedMs);

// Writes the file's JSON line.
void WriteJsonLine(JsonLineWriter& json, const std::string& source,
                   const engine::TaskOutcome& outcome, double seconds);

// The folder the outputs went to, and whether this run made it.
struct SummaryFolder {
    std::string path;
    bool created = false;
};

// The summary goes to `out` (standard output, or standard error when standard
// output carries JSON lines); failures, rejections and files that ended early
// always to standard error.
void PrintSummary(const std::vector<FileOutcome>& files, engine::BatchStep step,
                  const SummaryFolder& outputFolder, bool interrupted, bool quiet, std::FILE* out);

}  // namespace cli
