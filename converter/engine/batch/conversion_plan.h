#pragma once

// What a batch is to do: its tasks, where their outputs go and how they are
// made. Settled before the batch starts; only read while it runs.

#include <string>
#include <vector>

#include "converter/engine/loudness/loudness.h"
#include "converter/engine/output/claim_keeper.h"
#include "converter/engine/output/output_naming.h"
#include "converter/engine/task/media_record.h"
#include "presetlib/profile_record.h"

namespace engine {

// Threads: filled on the front end's thread before the batch starts, then
// read by the runner and its workers. The records are not the plan's: while
// the batch runs, a task's record is written by the worker that converts it
// (its outputPath, and the length the encoder reports for a task that was not
// probed) and by nothing else.
struct ConversionPlan {
    std::vector<CMediaRecord*> tasks;  // not owned; in task-list order
    std::string outputFolder;          // may lack its trailing '/'
    ProfileRecord profile{};           // a private copy taken when the batch starts
    bool keepCover = true;     // carry a source's attached picture into outputs that hold one
    OutputNaming naming;       // where below outputFolder each output goes
    LoudnessOptions loudness;  // even loudness: off unless a target is set
    // When existing outputs are skipped, every output is claimed in the output
    // folder first (shared with other runs); another machine's claim whose
    // heartbeat has not moved for this long is taken over.
    int claimLeaseSeconds = kDefaultClaimLeaseSeconds;

    // tasks[number - 1]; nullptr when `number` is out of range.
    CMediaRecord* Task(int number) const;
};

// A plan for `tasks` into `outputFolder` with a copy of `profile`; the other
// choices keep their defaults.
ConversionPlan MakeConversionPlan(std::vector<CMediaRecord*> tasks, std::string outputFolder,
                                  const ProfileRecord& profile);

// The plan's output folder with its trailing '/' (empty stays empty).
std::string OutputFolderPath(const ConversionPlan& plan);

// The output name of `task` before any "(n)": the folder, the name below it
// (OutputRelativeName: the title unless the naming says otherwise), "." and the
// profile's format.
std::string OutputTarget(const ConversionPlan& plan, const CMediaRecord& task);

}  // namespace engine
