#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/json_lines.h"
#include "cli/progress_view.h"
#include "converter/engine/batch/parallel_runner.h"
#include "converter/engine/loudness/loudness.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/task/media_record.h"

namespace cli {

// One file of the command line as a task; what became of it is its outcome
// (RunBatchSession). Threads: the main thread fills and reads it; during its
// conversion the worker writes record.outputPath (as for any task record).
struct CliTask {
    CliTask(const std::string& path, std::size_t position)
        : record(path, ""), fileIndex(position) {}

    engine::CMediaRecord record;  // what the engine converts
    const std::size_t fileIndex;  // its place among the command line's files
};

// Converts the tasks in one batch, up to `jobs` at once, each through the
// engine's ParallelRunner (one worker thread a task, as the progress window
// does). Before a task converts, `admit` settles it (probe and checks): a
// rejected task leaves the batch with its reason, and kStop ends the batch
// (the probe did not happen because of a stop). A task whose encoder could not
// read its input (the conversion's own report said so) is rejected too, with
// the reason `inputRejected` gives for that report's verdict. The batch's plan holds the tasks,
// `outputFolder`, `profile`, the naming, the cover choice and the loudness. The view shows the
// progress; in plain mode one line per finished task goes to `lines`; with a JSON writer each ended
// task is written there too (a skipped one as "skipped"). `interrupted` tells whether a stop has
// been asked for; a stop of `stop` (a signal) stops the batch.
struct SessionSettings {
    int jobs = 1;
    bool keepCover = true;  // carry the sources' cover pictures into outputs that hold one
    std::function<engine::TaskAdmission(CliTask&)> admit;
    std::function<std::string(CliTask&, engine::ProbeVerdict)> inputRejected;
    std::function<bool()> interrupted;
    std::stop_token stop;
    engine::OutputNaming naming;  // where below the output folder outputs go
    int claimLeaseSeconds = engine::kDefaultClaimLeaseSeconds;  // see ConversionPlan
    engine::LoudnessOptions loudness;  // even loudness: off unless a target is set
    JsonLineWriter* json = nullptr;    // one line per ended task, when given
};

// What a task does and the file it names, in the selected language:
// "Creating name.mp3", "Measuring name.wav"; empty while it has named no file yet.
std::string TaskLabelText(const std::optional<engine::TaskLabel>& label);

// How a session ended.
struct SessionEnd {
    engine::BatchStep step = engine::BatchStep::kCompleted;
    std::vector<engine::TaskOutcome> outcomes;  // one per task, in the order of `tasks`
};

SessionEnd RunBatchSession(const std::vector<CliTask*>& tasks, const std::string& outputFolder,
                           const ProfileRecord& profile, const SessionSettings& settings,
                           ProgressView& view, std::FILE* lines);

}  // namespace cli
