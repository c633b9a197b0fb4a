#pragma once

// What became of one task of a batch.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "converter/engine/task/probe_verdict.h"
#include "converter/engine/task/task_status.h"

namespace engine {

// Why a task gave no file, when the worker found it out itself. kNone when the
// encoder's own report is all there is (its last lines, its exit code, an
// unreadable input, no audio stream).
enum class FailureCause {
    kNone,
    kEncoderCannotStart,   // the encoder program cannot be started (detail: path, systemError)
    kCannotStartForTask,   // the encoder runs, but not with this task's command (detail:
                           // systemError)
    kSourceCannotOpen,     // the source's path cannot be opened at all (detail: systemError)
    kNotRegularFile,       // the source is a FIFO, a device or a folder: nothing ran
    kNotAudioProfile,      // the profile gives no command (its media type is not audio)
    kCannotCreateFolder,   // a folder below the output folder (detail: path, systemError)
    kOutputFolderRefused,  // no file can be created in the output folder (detail: systemError)
    kEncoderKilled,        // a signal ended the encoder (detail: signal)
    kOutputFolderGone,     // the output folder disappeared while the encoder ran
    kSourceGone,           // the source disappeared while the encoder ran
    kCannotNameOutput,     // the finished file cannot get its name (detail: path, systemError)
};

// What a cause is told with; each cause names the fields it sets.
struct CauseDetail {
    int signal = 0;
    std::string path;         // the encoder program, the folder or the output's name
    std::string systemError;  // the system's words, as strerror (or the process start) gives them
};

// True for what happened around a running encoder (a signal, the output
// folder or the source gone): the encoder's last lines are only its details.
bool IsOutsideCause(FailureCause cause);

// Even loudness was asked, but this task could not be brought to the target
// and was converted as it is.
enum class LoudnessNote {
    kNone,
    kNotMeasurable,  // the scanner gave no figures (samples that are no numbers or infinite)
    kSilent,         // nothing but silence: there is no level to bring
    kTooShort,       // shorter than the scanner's 0.4 s block: no loudness to measure
};

struct TaskResult {
    TaskStatus status = TaskStatus::kFailedToStart;
    int exitCode = -1;            // the encoder's exit code; -1 when it did not run or was stopped
    std::string lastEncoderLine;  // the encoder's last output line (its error when it failed)
    // When the input cannot be converted at all (the encoder's report gave an
    // error before any duration, or the path is not a regular file): the
    // verdict the media probe gives for it (kUnknownFormat, ...); nothing otherwise.
    std::optional<ProbeVerdict> inputError;
    // Why the task failed, when the worker found it out itself; kNone otherwise.
    FailureCause cause = FailureCause::kNone;
    CauseDetail causeDetail;
    // The batch skips existing outputs and the output's name was taken, before
    // the task started (nothing ran) or by another run while it converted (its
    // file was removed). The status is then kDone: a skip is no failure.
    // outputPath names the existing output.
    bool skipped = false;
    // With `skipped`: the output is another run's, which claimed it while
    // this batch went on with other tasks, or published it while this task
    // converted (its own file was then removed).
    bool byAnotherRun = false;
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
    // Even loudness was asked and could not be applied to this task.
    LoudnessNote loudnessNote = LoudnessNote::kNone;
};

inline constexpr std::size_t kEncoderTailLines = 5;

// The log's line on a cause the worker found (the user's words are the front
// ends'); empty for kNone.
std::string CauseLogLine(FailureCause cause, const CauseDetail& detail);

// True when `written` seconds fall short of `expected` by more than a second
// and by more than 1 % of it.
bool FallsShort(double written, double expected);

}  // namespace engine
