/*
 * Holds the out-of-line helpers of a task's result. IsOutsideCause sorts the worker's own causes,
 * CauseLogLine words each cause from its CauseDetail for the log, and FallsShort flags a done task
 * whose written length clearly trails the length reported at the start.
 */
#include "converter/engine/task/task_result.h"

#include <algorithm>

namespace engine {

bool IsOutsideCause(FailureCause cause) {
    return cause == FailureCause::kEncoderKilled || cause == FailureCause::kOutputFolderGone ||
           cause == FailureCause::kSourceGone;
}

// Each case reads only the detail fields its enum comment names. The switch covers every
// enumerator, so the trailing return only answers a value cast from outside them.
std::string CauseLogLine(FailureCause cause, const CauseDetail& detail) {
    switch (cause) {
        case FailureCause::kNone:
            return {};
        case FailureCause::kEncoderCannotStart:
            return "the encoder cannot be started (" + detail.path + ": " + detail.systemError +
                   ")";
        case FailureCause::kCannotStartForTask:
            return "the encoder could not be started for this file: " + detail.systemError;
        case FailureCause::kSourceCannotOpen:
            return "the source file cannot be opened: " + detail.systemError;
        case FailureCause::kNotRegularFile:
            return "not a regular file";
        case FailureCause::kNotAudioProfile:
            return "the profile is not an audio profile: nothing was converted";
        case FailureCause::kCannotCreateFolder:
            return "cannot create the folder " + detail.path + ": " + detail.systemError;
        case FailureCause::kOutputFolderRefused:
            return "cannot create a file in the output folder: " + detail.systemError;
        case FailureCause::kEncoderKilled:
            // The signal is printed as its number: 9 gives "the encoder was stopped by signal 9".
            return "the encoder was stopped by signal " + std::to_string(detail.signal);
        case FailureCause::kOutputFolderGone:
            return "the output folder no longer exists";
        case FailureCause::kSourceGone:
            return "the source file no longer exists";
        case FailureCause::kCannotNameOutput:
            return "cannot give the converted file its name " + detail.path + ": " +
                   detail.systemError;
    }
    return {};
}

bool FallsShort(double written, double expected) {
    // The allowance is the larger of one second and 1 % of `expected`. For 60 s expected and 58.5
    // written, 1.5 > 1, so the task falls short. For 600 s the allowance is 6, so 595 written (5
    // short) does not.
    return expected - written > std::max(1.0, expected / 100);
}

}  // namespace engine
