#pragma once

// What a probe made of a file: the verdict the probe gives before a file
// becomes a task, and a task's result gives when the encoder could not read it.

namespace engine {

// What a probe made of a file.
enum class ProbeVerdict {
    kLength,             // usable; its length is known
    kLengthUnknown,      // usable; the encoder gave no length ("N/A")
    kUnknownFormat,      // the encoder does not know the format, or the file is damaged
    kNoCodecParameters,  // the encoder could not make out the streams
    kNoSuchFile,         // nothing at the path
    kNotRegularFile,     // a FIFO, device, socket or folder (never handed to the encoder)
    kTimedOut,           // no result within the time limit
    kNoAnswer,           // the probe could not run, or the report held no verdict
    kStopped,            // the caller's stop ended it
};

// True for the verdicts that turn a file away.
constexpr bool RejectsFile(ProbeVerdict verdict) {
    switch (verdict) {
        case ProbeVerdict::kUnknownFormat:
        case ProbeVerdict::kNoCodecParameters:
        case ProbeVerdict::kNoSuchFile:
        case ProbeVerdict::kNotRegularFile:
        case ProbeVerdict::kTimedOut:
            return true;
        case ProbeVerdict::kLength:
        case ProbeVerdict::kLengthUnknown:
        case ProbeVerdict::kNoAnswer:
        case ProbeVerdict::kStopped:
            break;
    }
    return false;
}

}  // namespace engine
