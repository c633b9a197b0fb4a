#pragma once

// Converts one task of a batch: runs the encoder, turns its time positions into
// progress, honours a stop, and reports the task's status.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/batch/conversion_job.h"
#include "converter/engine/batch/conversion_observer.h"
#include "converter/engine/probe/probe_outcome.h"
#include "converter/engine/task/task_status.h"

namespace engine {

struct TaskResult {
    TaskStatus status = TaskStatus::kFailedToStart;
    int exitCode = -1;            // the encoder's exit code; -1 when it did not run or was stopped
    std::string lastEncoderLine;  // the encoder's last output line (its error when it failed)
    // When the input cannot be converted at all (the encoder's report gave an
    // error text before any duration, or the path is not a regular file): the
    // verdict the media probe gives for it (kUnknownFormat, ...); nothing otherwise.
    std::optional<ProbeVerdict> inputError;
    // Why the task failed, in the user's words, when the worker found it out
    // itself (no encoder, not an audio profile, not a regular file, the output
    // folder refused the file, the encoder was killed by a signal, the output
    // folder or the source disappeared); empty otherwise.
    std::string cause;
    // The job skips existing outputs and the output's name was taken, before
    // the task started (nothing ran) or by another run while it converted (its
    // file was removed). The status is then kDone: a skip is no failure.
    // outputPath names the existing output.
    bool skipped = false;
    // The encoder said the input has no stream to convert (a video without
    // sound): the user was told at once (ShowNoStreamNotice) and is told again
    // with the batch's outcome.
    bool noAudioStream = false;
    // The encoder's last message lines (at most kEncoderTailLines), for the
    // details of a failure; they are logged too.
    std::vector<std::string> lastEncoderLines;
    // A done task whose encoder wrote clearly less than the length it reported
    // for the input at the start (a source cut short while it converted, a
    // damaged file whose header promises more): the seconds written and the
    // seconds expected; -1 otherwise. The output is kept.
    double writtenSeconds = -1;
    double expectedSeconds = -1;
    bool EndedEarly() const { return expectedSeconds >= 0; }
};

inline constexpr std::size_t kEncoderTailLines = 5;

// The causes the worker finds around the encoder, as they stand in `cause`.
inline constexpr std::string_view kCauseSignal = "the encoder was stopped by signal ";
inline constexpr std::string_view kCauseOutputFolderGone = "the output folder no longer exists";
inline constexpr std::string_view kCauseSourceGone = "the source file no longer exists";

// True when `cause` is one of those: what happened, told as it stands.
inline bool IsOutsideCause(std::string_view cause) {
    return cause.starts_with(kCauseSignal) || cause == kCauseOutputFolderGone ||
           cause == kCauseSourceGone;
}

// The cause of a task whose profile gives no command (its media type is not audio).
inline constexpr std::string_view kCauseNotAudioProfile =
    "the profile is not an audio profile: nothing was converted";

// "ended early (00:00:51 of 00:05:00)" for a task that ended early; empty otherwise.
std::string EndedEarlyText(const TaskResult& result);

// True when `written` seconds fall short of `expected` by more than a second
// and by more than 1 % of it.
bool FallsShort(double written, double expected);

// Converts task job.current (1-based) on the calling thread; the caller owns the
// thread. Calls the observer in this order: ShowFileLabel, ShowProgress zero or
// more times, FileDone when done, ShowNoStreamNotice when the encoder says so
// (without waiting for the user), and TaskFinished last. Sets the task's outputPath. Polls
// job.stopRequested at least every 100 ms, also while the encoder is silent.
// After every run the encoder and everything it started are ended.
//
// The encoder writes into an unfinished file of the worker's own
// (unfinished_output.h); only a done task's file is moved to its name, which
// is then the task's outputPath (the next "(n)" name when the planned one was
// taken meanwhile). A stopped or failed task removes its unfinished file and
// nothing else: no path the worker did not create is ever deleted or replaced.
// Only a regular file (after following links) is handed to the encoder.
//
// Threads: keeps no state of its own between calls; workers on different jobs
// may run at the same time.
//
// A task that was not probed (empty duration) takes its length from the
// encoder's own report at the start of the conversion: duration, and trimEnd
// when it was empty too, are set before the first progress figures.
TaskResult ConvertTask(ConversionJob& job, ConversionObserver& observer);

// The same for task `number` (1-based) whatever job.current says, so that
// several tasks of one job can convert at once, each on a thread of its own.
// Progress figures then count the task as task `number` of the job.
TaskResult ConvertTaskAt(ConversionJob& job, int number, ConversionObserver& observer);

struct ProgressFigures {
    std::string timeText;      // "Elapsed time: %s / Remaining time: %s"
    int64_t remainingMs = -1;  // -1 when unknown (clip length 0 or less)
    int filePercent = -1;      // -1 when unknown
    int batchPercent = 0;
};

// The progress of task `current` of `count` at encoder `position` seconds after
// `elapsedMs`: remaining = elapsed * clip / position - elapsed (0 at position 0
// or beyond the clip), file % = position / clip * 100, batch % =
// (min(file %, 100) / 100 + current - 1) * 100 / count; all truncated. The
// batch figure is computed in whole percentages, which gives the exact value
// of that formula (no 28.999... for 29).
ProgressFigures ComputeProgress(int32_t clipSeconds, double position, uint32_t elapsedMs,
                                int current, int count);

// Computes the figures for the job's current task and hands them to the
// observer; a task that runs to the end of a file of unknown length has no
// remaining time and no file percentage.
void ReportProgress(const ConversionJob& job, double position, uint32_t elapsedMs,
                    ConversionObserver& observer);
// The same for task `number` of the job.
void ReportProgressAt(const ConversionJob& job, int number, double position, uint32_t elapsedMs,
                      ConversionObserver& observer);

}  // namespace engine
