#pragma once

// Running the encoder, for every purpose (a conversion, a probe, a loudness
// measure, a file's metadata or its cover picture): one loop that reads its
// output, watches the caller's stop and a silence limit, and ends the encoder
// and everything it started however the run ends.

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How long a read of the encoder's output waits before the stop is looked at
// again.
inline constexpr int kStopPollMs = 100;
// Progress is handed on at most this often; the newest position is kept and
// handed on at the end, so the last one is never lost.
inline constexpr uint32_t kProgressIntervalMs = 200;

// What a consumer of the run answers: go on reading, or the caller has what it
// wanted and the run ends at once.
enum class EncoderAnswer { kGoOn, kSettled };

// One run of the encoder (EncoderProgram()) and what its caller wants told.
struct EncoderRun {
    std::vector<std::string> args;  // argv[1..]
    std::stop_token stop;           // a stop ends the encoder within kStopPollMs
    // Milliseconds without any output after which the run ends as timed out;
    // 0: no limit.
    uint32_t silenceLimitMs = 0;
    // Each complete output line (split as EncoderLineSplitter does; the
    // unfinished rest once the output ends).
    std::function<EncoderAnswer(const std::string& line)> onLine;
    // The output as it is read, every byte, for callers that want data rather
    // than lines (a picture, a metadata text). Called before onLine.
    std::function<EncoderAnswer(std::string_view bytes)> onOutput;
    // Called after every read of the output, at most kStopPollMs apart while
    // the encoder runs, also while it is silent (a caller flushes coalesced
    // progress here). `silentMs`: 0 when this read brought output, else how
    // long the output has been silent.
    std::function<EncoderAnswer(uint32_t silentMs)> onTick;
    // Standard error to /dev/null: the output is the encoder's standard output
    // alone (otherwise both, merged).
    bool discardErrors = false;
};

enum class EncoderEndKind {
    kExited,      // the encoder exited by itself: exitCode
    kSignalled,   // a signal not of ours ended it: signal (exitCode 128 + signal)
    kStopped,     // the caller's stop
    kTimedOut,    // the silence limit passed
    kSettled,     // a consumer answered kSettled
    kNotStarted,  // the encoder could not be started: startError
};

// How a run ended.
struct EncoderEnd {
    EncoderEndKind kind = EncoderEndKind::kNotStarted;
    int exitCode = -1;       // kExited, kSignalled
    int signal = 0;          // kSignalled
    std::string startError;  // kNotStarted: "cannot run <program>: <reason>"

    bool ExitedWell() const { return kind == EncoderEndKind::kExited && exitCode == 0; }
};

// Runs the encoder with its standard input closed at once, reads its output
// until it ends, then waits for its exit (both still honouring the stop, the
// silence limit and the consumers). Whatever the end, the encoder and every
// process it started are ended and reaped before this returns.
// Threads: any thread; the encoder lives only as long as this call (see
// platform::ChildProcess).
EncoderEnd RunEncoder(const EncoderRun& run);

}  // namespace engine
