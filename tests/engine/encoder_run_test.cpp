// The one loop that runs the encoder, against stand-in encoder scripts: every
// way a run can end, the lines it hands on, the tick while the encoder is
// silent, and that nothing the encoder started outlives the run.

#include "converter/engine/encoder/encoder_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "converter/engine/encoder/encoder_program.h"
#include "engine_test_support.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using enginetest::ProcessGone;

// A fresh temporary folder per test. TearDown resets the program folder so that a coder installed
// here cannot be found by a later test.
class EncoderRunTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetProgramFolder(""); }

    // Installs `body` as codecs/coder under temp_ and makes temp_ the program folder, so
    // RunEncoder starts this script.
    void Coder(const std::string& body) { enginetest::InstallFakeCoder(temp_.Path(), body); }

    TempFolder temp_;
};

// Each row runs one script and checks the end kind, exit code and signal, the lines handed on and
// the time taken. It also checks that every process id the script wrote to `pids` is gone.
TEST_F(EncoderRunTest, EachWayARunEnds) {
    // A script that leaves a helper behind writes both ids to `pids` first.
    const struct {
        const char* name;
        std::string script;
        uint32_t silenceLimitMs;
        int stopAfterMs;       // -1: no stop
        const char* settleOn;  // the line the consumer settles on; "" none
        EncoderEndKind kind;
        int exitCode;
        // For kSignalled the exit code is 128 plus the signal, e.g. 128 + 15 = 143 for SIGTERM.
        // The stopped, timed-out and settled rows expect -1.
        int signal;
        // In the first row, "first li" and "ne\n" join into "first line". The two \r give "second"
        // and no empty line. "third" has no line end and is still handed on when the output ends.
        std::vector<std::string> lines;
    } cases[] = {
        {"exit 0, a line split across writes, the unfinished last line",
         "printf 'first li'; sleep 0.3; printf 'ne\\nsecond\\r\\rthird'",
         0,
         -1,
         "",
         EncoderEndKind::kExited,
         0,
         0,
         {"first line", "second", "third"}},
        {"exit non-zero",
         "echo failed; exit 3",
         0,
         -1,
         "",
         EncoderEndKind::kExited,
         3,
         0,
         {"failed"}},
        {"killed by a signal",
         "echo dying; kill -TERM $$; sleep 60",
         0,
         -1,
         "",
         EncoderEndKind::kSignalled,
         128 + SIGTERM,
         SIGTERM,
         {"dying"}},
        {"stopped while silent",
         "echo started; sleep 60 & echo $$ $! > pids; wait",
         0,
         300,
         "",
         EncoderEndKind::kStopped,
         -1,
         0,
         {"started"}},
        {"stopped after its output ended, waiting for its exit",
         "echo closing; exec >&- 2>&-; echo $$ > pids; sleep 60",
         0,
         300,
         "",
         EncoderEndKind::kStopped,
         -1,
         0,
         {"closing"}},
        {"silence timeout",
         "echo once; sleep 60 & echo $$ $! > pids; wait",
         300,
         -1,
         "",
         EncoderEndKind::kTimedOut,
         -1,
         0,
         {"once"}},
        {"settled by the consumer",
         "sleep 60 & echo $$ $! > pids; echo one; echo two; echo three; wait",
         0,
         -1,
         "two",
         EncoderEndKind::kSettled,
         -1,
         0,
         {"one", "two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's pids, so a row that writes none reads 0 and its process
        // checks pass trivially.
        std::remove((temp_.Path() + "pids").c_str());
        // The script starts in temp_, so its relative `pids` file lands there.
        Coder("cd '" + temp_.Path() + "'\n" + c.script);
        std::vector<std::string> lines;
        std::stop_source stop;
        EncoderRun run;
        run.stop = stop.get_token();
        run.silenceLimitMs = c.silenceLimitMs;
        // Every line is recorded, the settling one included; after kSettled no further line
        // arrives, so "three" never shows in that row.
        run.onLine = [&](const std::string& line) {
            lines.push_back(line);
            return line == c.settleOn ? EncoderAnswer::kSettled : EncoderAnswer::kGoOn;
        };
        // Waits in 5 ms steps until stopAfterMs has passed, then stops the run. The jthread
        // destructor requests `cancel` and joins, so the wait ends early when RunEncoder returns
        // first; a negative delay returns at once.
        std::jthread stopper([&stop, after = c.stopAfterMs](std::stop_token cancel) {
            if (after < 0) return;
            const auto at = Clock::now() + std::chrono::milliseconds(after);
            while (!cancel.stop_requested() && Clock::now() < at) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            stop.request_stop();
        });
        const Clock::time_point start = Clock::now();
        const EncoderEnd end = RunEncoder(run);
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_EQ(end.kind, c.kind);
        EXPECT_EQ(end.exitCode, c.exitCode);
        EXPECT_EQ(end.signal, c.signal);
        EXPECT_EQ(lines, c.lines);
        // Every script sleeps 60 s, so staying under 10 s shows that the run never waits for that
        // sleep.
        EXPECT_LT(tookMs, 10000) << "no run waits for the script's sleep";
        // A silence timeout cannot come before silenceLimitMs; in the rows with a limit of 0 this
        // always holds.
        EXPECT_GE(tookMs, static_cast<int64_t>(c.silenceLimitMs));
        // Whatever the encoder started ended with the run.
        pid_t shell = 0, helper = 0;
        std::ifstream(temp_.Path() + "pids") >> shell >> helper;
        // An id of 0 means the script wrote none, so there is nothing to check.
        EXPECT_TRUE(shell <= 0 || ProcessGone(shell)) << shell;
        EXPECT_TRUE(helper <= 0 || ProcessGone(helper)) << helper;
    }
}

TEST_F(EncoderRunTest, AnEncoderThatCannotStartSaysWhy) {
    platform::SetProgramFolder(temp_.Path());  // no codecs/coder there
    EncoderRun run;
    run.onLine = [](const std::string&) { return EncoderAnswer::kGoOn; };
    const EncoderEnd end = RunEncoder(run);
    EXPECT_EQ(end.kind, EncoderEndKind::kNotStarted);
    // The message names the program path that EncoderProgram gives, followed by the system's text
    // for a missing file.
    EXPECT_EQ(end.startError, "cannot run " + EncoderProgram() + ": No such file or directory");
    EXPECT_FALSE(end.ExitedWell());
}

// The script is silent for 0.8 s between two lines. Ticks during silence carry silentMs > 0, so at
// least 4 must come and the longest must reach 600 ms.
TEST_F(EncoderRunTest, TheTickComesWhileTheEncoderIsSilent) {
    Coder("echo begin; sleep 0.8; echo end");
    std::vector<std::pair<Clock::time_point, uint32_t>> ticks;
    EncoderRun run;
    run.onTick = [&](uint32_t silentMs) {
        ticks.emplace_back(Clock::now(), silentMs);
        return EncoderAnswer::kGoOn;
    };
    ASSERT_TRUE(RunEncoder(run).ExitedWell());
    int silent = 0;
    int heard = 0;
    uint32_t longestSilence = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // A tick with silentMs 0 came with output and counts as heard; the two echoes should give
        // at least two of these.
        ++(ticks[i].second > 0 ? silent : heard);
        longestSilence = std::max(longestSilence, ticks[i].second);
        if (i > 0) {
            // kStopPollMs apart, with room for a loaded machine.
            EXPECT_LT(ticks[i].first - ticks[i - 1].first, std::chrono::milliseconds(400));
        }
    }
    EXPECT_GE(silent, 4);
    EXPECT_GE(longestSilence, 600u);
    EXPECT_GE(heard, 2) << "each output comes with a tick of its own";
}

// With onOutput, chunks arrive as raw bytes, never split into lines. With discardErrors, "message"
// from standard error never reaches them.
TEST_F(EncoderRunTest, DataCallersGetEveryByteAndNoMessages) {
    // Line breaks of every kind stay as they were; standard error goes nowhere.
    Coder("printf 'a\\r\\n\\nb'; echo message >&2; printf '\\r'");
    std::string bytes;
    EncoderRun run;
    run.discardErrors = true;
    run.onOutput = [&bytes](std::string_view chunk) {
        bytes.append(chunk);
        return EncoderAnswer::kGoOn;
    };
    ASSERT_TRUE(RunEncoder(run).ExitedWell());
    EXPECT_EQ(bytes, "a\r\n\nb\r");
}

}  // namespace
}  // namespace engine
