#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/json_lines.h"
#include "cli/progress_view.h"
#include "converter/engine/batch/batch_road.h"
#include "converter/engine/batch/conversion_job.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/task/media_record.h"

namespace cli {

// One file of the command line as a task, with what became of it.
// Threads: the main thread fills and reads it; during its conversion the worker
// writes record.outputPath (as for any task record).
struct CliTask {
    enum class State { kNotStarted, kRejected, kConverted, kSkipped, kFailed, kStopped };

    CliTask(const std::string& path, std::size_t position)
        : record(path, ""), fileIndex(position) {}

    engine::CMediaRecord record;  // what the engine converts
    const std::size_t fileIndex;  // its place among the command line's files
    State state = State::kNotStarted;
    std::string detail;  // why it was rejected or failed
    // A converted file whose input ended before the length it announced:
    // "ended early (00:00:51 of 00:05:00)"; empty otherwise.
    std::string endedEarly;
};

// The verdict on a task that is about to join the batch.
enum class Admission { kAdmitted, kRejected, kUnknown };

// Converts the tasks in one batch, up to `jobs` at once, each through the
// engine's ParallelRunner (one worker thread a task, as the progress window
// does). Before a task converts, `admit` settles it (probe and checks;
// kUnknown when the probe did not happen because of a stop); rejected tasks
// leave the batch. A task whose encoder could not read its input (the
// conversion's own report said so) is rejected too, with the reason
// `inputRejected` gives for that report's verdict. The job is filled with the tasks,
// `outputFolder`, `profile` and the naming. The view shows the progress; in
// plain mode one line per finished task goes to `lines`; with a JSON writer
// each ended task is written there too (a skipped one as "skipped"). `interrupted` tells whether a
// stop has been asked for; the caller sets job.stopRequested on a stop.
struct SessionSettings {
    int jobs = 1;
    bool keepCover = true;  // carry the sources' cover pictures into outputs that hold one
    std::function<Admission(CliTask&)> admit;
    std::function<std::string(CliTask&, engine::ProbeVerdict reportVerdict)> inputRejected;
    std::function<bool()> interrupted;
    engine::OutputNaming naming;     // where below the output folder outputs go
    JsonLineWriter* json = nullptr;  // one line per ended task, when given
};

// Writes the task's JSON line for its state now.
void WriteJsonLine(JsonLineWriter& json, const CliTask& task, double seconds);

engine::BatchStep RunBatchSession(const std::vector<CliTask*>& tasks, engine::ConversionJob& job,
                                  const std::string& outputFolder, const ProfileRecord& profile,
                                  const SessionSettings& settings, ProgressView& view,
                                  std::FILE* lines);

}  // namespace cli
