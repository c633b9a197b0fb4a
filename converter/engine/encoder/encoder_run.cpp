#include "converter/engine/encoder/encoder_run.h"

#include <chrono>
#include <optional>
#include <thread>

#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/encoder/encoder_program.h"
#include "platform/child_process.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Reads the output and hands it to the consumers, watching the stop, the tick
// and the silence limit; `lastOutput` is kept for the wait that follows.
class OutputReader {
public:
    OutputReader(platform::ChildProcess& encoder, const EncoderRun& run)
        : encoder_(encoder), run_(run) {}

    // Reads until the output ends (nothing) or the run ends before that.
    std::optional<EncoderEndKind> ReadToEnd() {
        char buffer[4096];
        for (;;) {
            if (run_.stop.stop_requested()) return EncoderEndKind::kStopped;
            const long count = encoder_.Read(buffer, sizeof buffer, kStopPollMs);
            const bool heard = count > 0;
            if (!heard && count != platform::ChildProcess::kTimeout) {
                // The output ended (or cannot be read any more): its unfinished
                // last line is complete now.
                const std::optional<std::string> rest = splitter_.Finish();
                if (rest && run_.onLine && run_.onLine(*rest) == EncoderAnswer::kSettled) {
                    return EncoderEndKind::kSettled;
                }
                return std::nullopt;
            }
            if (heard) {
                lastOutput_ = Clock::now();
                if (Deliver(std::string_view(buffer, static_cast<std::size_t>(count))) ==
                    EncoderAnswer::kSettled) {
                    return EncoderEndKind::kSettled;
                }
            }
            if (auto end = AfterRead(heard)) return end;
        }
    }

    // Waits for the exit that follows the end of the output, still ticking.
    std::optional<EncoderEndKind> WaitForExit() {
        Clock::time_point lastTick = Clock::now();
        while (!encoder_.TryWait()) {
            if (run_.stop.stop_requested()) return EncoderEndKind::kStopped;
            if (Clock::now() - lastTick >= std::chrono::milliseconds(kStopPollMs)) {
                lastTick = Clock::now();
                if (auto end = AfterRead(false)) return end;
            }
            // The exit follows the end of the output within a millisecond or
            // so: short naps keep that wait from adding up over a batch.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

private:
    EncoderAnswer Deliver(std::string_view bytes) {
        if (run_.onOutput && run_.onOutput(bytes) == EncoderAnswer::kSettled) {
            return EncoderAnswer::kSettled;
        }
        if (!run_.onLine) return EncoderAnswer::kGoOn;
        for (const std::string& line : splitter_.Feed(bytes)) {
            if (run_.onLine(line) == EncoderAnswer::kSettled) return EncoderAnswer::kSettled;
        }
        return EncoderAnswer::kGoOn;
    }

    // The tick, then the silence limit: an end when either ends the run.
    std::optional<EncoderEndKind> AfterRead(bool heard) {
        const auto silent =
            heard
                ? 0
                : std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastOutput_)
                      .count();
        const auto silentMs = static_cast<uint32_t>(silent);
        if (run_.onTick && run_.onTick(silentMs) == EncoderAnswer::kSettled) {
            return EncoderEndKind::kSettled;
        }
        if (run_.silenceLimitMs > 0 && silentMs >= run_.silenceLimitMs) {
            return EncoderEndKind::kTimedOut;
        }
        return std::nullopt;
    }

    platform::ChildProcess& encoder_;
    const EncoderRun& run_;
    EncoderLineSplitter splitter_;
    Clock::time_point lastOutput_ = Clock::now();
};

}  // namespace

EncoderEnd RunEncoder(const EncoderRun& run) {
    EncoderEnd end;
    platform::ChildProcess encoder;
    const auto errors = run.discardErrors ? platform::ChildProcess::ErrorOutput::kDiscarded
                                          : platform::ChildProcess::ErrorOutput::kMerged;
    if (!encoder.Start(EncoderProgram(), run.args, &end.startError, errors)) return end;
    encoder.CloseInput();  // never written; a prompt on it reads its end at once

    OutputReader reader(encoder, run);
    std::optional<EncoderEndKind> early = reader.ReadToEnd();
    if (!early) early = reader.WaitForExit();
    // A run ended early ends the encoder and everything it started; after a
    // normal exit the child process has already ended what it left in its group.
    encoder.Terminate();
    const int exitCode = encoder.Wait();
    if (early) {
        end.kind = *early;
        return end;
    }
    end.signal = encoder.TermSignal();
    end.kind = end.signal != 0 ? EncoderEndKind::kSignalled : EncoderEndKind::kExited;
    end.exitCode = exitCode;
    return end;
}

}  // namespace engine
