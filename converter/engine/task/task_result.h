#pragma once

// What became of one task of a batch.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/task/task_status.h"

namespace engine {

struct TaskResult {
    TaskStatus status = TaskStatus::kFailedToStart;
    int exitCode = -1;            // the encoder's exit code; -1 when it did not run or was stopped
    std::string lastEncoderLine;  // the encoder's last output line (its error when it failed)
    // When the input cannot be converted at all (the encoder's report gave an
    // error text before any duration, or the path is not a regular file): the
    // text the media probe gives for it ("Unknown format", ...); empty otherwise.
    std::string inputError;
    // Why the task failed, in the user's words, when the worker found it out
    // itself (no encoder, not an audio profile, not a regular file, the output
    // folder refused the file, the encoder was killed by a signal, the output
    // folder or the source disappeared); empty otherwise.
    std::string cause;
    // The batch skips existing outputs and the output's name was taken, before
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

}  // namespace engine
