/*
 * Exercises ChildProcess, which starts a program with its output read through one pipe and its
 * standard input written through another, and reports how it ended through Wait, TryWait or
 * Terminate. Most tests start a child, drain its output with ReadToEnd until Read reports the end,
 * and then wait for the exit code. A death by signal shows as 128 plus the signal number. Helpers
 * read /proc to tell whether a process the child left behind has ended, and to see the signal
 * masks the child began with. Several tests call Read, Terminate and Wait on one object from
 * different threads.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_folder.h"

namespace {

using platform::ChildProcess;

// Guards against a hang only; a run that needs this long has failed anyway.
constexpr int kGuardMs = 20000;

// Gathers output until Read returns zero or less. A timeout records a test failure but still
// returns what came so far, so the caller's comparison shows the partial output.
std::string ReadToEnd(ChildProcess& child) {
    std::string output;
    char buffer[4096];
    for (;;) {
        long got = child.Read(buffer, sizeof buffer, kGuardMs);
        if (got == ChildProcess::kTimeout) {
            ADD_FAILURE() << "the child's output did not end";
            return output;
        }
        // Zero is the end of the output. Negative results, such as -1 from an object that never
        // started, also end the loop.
        if (got <= 0) return output;
        output.append(buffer, static_cast<std::size_t>(got));
    }
}

// Splits on newlines: a trailing newline adds no empty entry, and a last line without one is still
// kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Gone, or at most a zombie waiting for a reaper that is not us.
bool ProcessEnded(pid_t pid) {
    // ESRCH from a signal-0 probe means no such process exists at all; any other outcome falls
    // through to the state check below.
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter follows the parenthesised command name, which may itself contain ')', so
    // the last ')' is used. In "123 (sh) Z 1 ...", 'Z' sits two characters past it. An unreadable
    // file gives an empty string and so false.
    std::size_t close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

TEST(ChildProcessTest, MergesStandardOutputAndStandardErrorOrDiscardsTheErrors) {
    const struct {
        ChildProcess::ErrorOutput errors;
        const char* output;
    } cases[] = {
        {ChildProcess::ErrorOutput::kMerged, "to-out\nto-err\nagain\n"},
        {ChildProcess::ErrorOutput::kDiscarded, "to-out\nagain\n"},
    };
    for (const auto& c : cases) {
        ChildProcess child;
        // The three echoes run in order within one shell, so with merged errors the stderr line
        // lands between the two stdout lines on the same pipe.
        ASSERT_TRUE(child.Start("/bin/sh", {"-c", "echo to-out; echo to-err >&2; echo again"},
                                nullptr, c.errors));
        EXPECT_EQ(ReadToEnd(child), c.output);
        EXPECT_EQ(child.Wait(), 0);
    }
}

TEST(ChildProcessTest, ReportsExitCodesAndSignals) {
    struct Case {
        const char* script;
        int expected;
    };
    // A shell that kills itself with SIGTERM has no exit code, so Wait reports 128 + SIGTERM,
    // which is 143 on Linux.
    for (const Case& c : {Case{"exit 0", 0}, Case{"exit 3", 3}, Case{"exit 255", 255},
                          Case{"kill -TERM $$", 128 + SIGTERM}}) {
        ChildProcess child;
        ASSERT_TRUE(child.Start("/bin/sh", {"-c", c.script}));
        ReadToEnd(child);
        EXPECT_EQ(child.Wait(), c.expected) << c.script;
        // TryWait after Wait returns the same code, so the result is kept once the child has been
        // reaped.
        EXPECT_EQ(child.TryWait(), c.expected) << c.script;
    }
}

TEST(ChildProcessTest, StartFailsWhenTheProgramCannotRun) {
    TempFolder folder;
    const std::string notExecutable = folder / "plain.txt";
    WriteFile(notExecutable, "#!/bin/sh\necho should not run\n");
    chmod(notExecutable.c_str(), 0644);
    // The cases are a missing file, a script without the execute bit, a bare name not found in
    // PATH, a folder and an empty name.
    for (const std::string& program :
         {folder / "missing", notExecutable, std::string("quillon-no-such-program-xyz"),
          folder.Path(), std::string()}) {
        ChildProcess child;
        std::string error;
        EXPECT_FALSE(child.Start(program, {"arg"}, &error)) << program;
        EXPECT_FALSE(error.empty()) << program;
        EXPECT_FALSE(child.Started());
        // After a failed start the object acts as never started: Wait gives -1, Read gives -1 and
        // WriteInput fails.
        EXPECT_EQ(child.Wait(), -1);
        EXPECT_EQ(child.Read(nullptr, 0), -1);
        EXPECT_FALSE(child.WriteInput("x"));
    }
}

TEST(ChildProcessTest, ArgumentsArriveUnchanged) {
    // Each entry must arrive as exactly one argument. These include shell syntax, quotes, an empty
    // string, control characters and a printf directive, so any splitting or expansion would
    // change the printed lines.
    const std::vector<std::string> args = {"two words", "quote\"inside",
                                           "'single'",  "$(touch /tmp/quillon-pwned)",
                                           "`id`",      "-n",
                                           "--",        "semi;colon|&",
                                           "*",         "back\\slash",
                                           "",          "ünïcödé 音楽",
                                           "tab\there", "new\nline",
                                           "%s"};
    // printf reuses its format for each remaining argument, which prints every argument on its own
    // line; "%s" as an argument is printed, not interpreted.
    std::vector<std::string> printfArgs = {"%s\\n"};
    printfArgs.insert(printfArgs.end(), args.begin(), args.end());
    std::string expected;
    for (const std::string& arg : args) expected += arg + "\n";

    ChildProcess child;  // a bare name is looked up in PATH
    ASSERT_TRUE(child.Start("printf", printfArgs));
    EXPECT_EQ(ReadToEnd(child), expected);
    EXPECT_EQ(child.Wait(), 0);
}

TEST(ChildProcessTest, TerminateEndsTheChildAndWhatItStarted) {
    ChildProcess child;
    // The shell prints its background sleep's pid and then waits for it, so the child stays alive
    // until it is killed.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "sleep 100 & echo $!; wait"}));
    std::string firstLine;
    char c;
    while (child.Read(&c, 1, kGuardMs) == 1 && c != '\n') firstLine += c;
    // The byte-by-byte loop above stops right at the newline, so only the pid is parsed here.
    const pid_t grandchild = static_cast<pid_t>(std::stol(firstLine));
    ASSERT_GT(grandchild, 0);

    // The sleep started by the shell must end too; otherwise it would keep the output pipe open
    // and ReadToEnd would time out.
    child.Terminate();
    // The grandchild holds the output pipe too: the end of output means it is gone.
    EXPECT_EQ(ReadToEnd(child), "");
    // 128 + SIGKILL (137 on Linux) shows the shell was killed and did not exit.
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
    // Its descriptors close a moment before it is marked as ended.
    for (int waited = 0; !ProcessEnded(grandchild) && waited < kGuardMs; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ProcessEnded(grandchild));
}

// Waits (at most the guard time) for `pid` to end.
bool EndsSoon(pid_t pid) {
    // waited counts milliseconds in 5 ms steps, so the loop gives up after about kGuardMs.
    for (int waited = 0; !ProcessEnded(pid) && waited < kGuardMs; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ProcessEnded(pid);
}

TEST(ChildProcessTest, WhatAnExitedChildLeftInItsGroupIsEnded) {
    for (bool viaTryWait : {false, true}) {
        ChildProcess child;
        // The sleep's output goes to /dev/null so it does not hold the pipe, and ReadToEnd returns
        // right after the echo while the shell exits with 0.
        ASSERT_TRUE(child.Start("/bin/sh", {"-c", "sleep 100 >/dev/null 2>&1 & echo $!"}));
        const std::string output = ReadToEnd(child);
        const pid_t leftover = static_cast<pid_t>(std::stol(output));
        // TryWait returns an empty optional while the child runs, so this loop spins until the
        // shell has been reaped.
        if (viaTryWait) {
            while (!child.TryWait()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Wait after a successful TryWait still reports the stored 0.
        EXPECT_EQ(child.Wait(), 0);
        // Reaping through either Wait or TryWait is expected to end what the exited child left in
        // its group.
        EXPECT_TRUE(EndsSoon(leftover)) << (viaTryWait ? "TryWait" : "Wait");
    }
}

TEST(ChildProcessTest, TheChildDoesNotOutliveItsKilledParent) {
    // A copy of this test process starts a child, tells its id and waits to be killed.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t parent = fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        close(report[0]);
        ChildProcess child;
        pid_t pid = -1;
        // Runs in the forked copy. The pid, or -1 if the start failed, goes up the report pipe.
        if (child.Start("/bin/sleep", {"100"})) pid = child.Pid();
        [[maybe_unused]] ssize_t written = write(report[1], &pid, sizeof pid);
        // Only the SIGKILL below ends the copy, so no destructor runs there. The sleep can then
        // only end through something arranged when it was started.
        for (;;) pause();
    }
    close(report[1]);
    pid_t child = -1;
    // Blocks until the copy has reported; a short read fails the test.
    ASSERT_EQ(read(report[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    close(report[0]);
    ASSERT_GT(child, 0);
    kill(parent, SIGKILL);
    int status = 0;
    waitpid(parent, &status, 0);
    EXPECT_TRUE(EndsSoon(child));
    // Kills the sleep if it survived, so a failed run leaves nothing behind.
    if (!ProcessEnded(child)) kill(child, SIGKILL);
}

TEST(ChildProcessTest, TerminateIsSafeBeforeStartAndAfterExit) {
    ChildProcess never;
    never.Terminate();
    EXPECT_EQ(never.Wait(), -1);
    // A never-started object has no result for TryWait.
    EXPECT_FALSE(never.TryWait().has_value());

    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "exit 7"}));
    EXPECT_EQ(child.Wait(), 7);
    // Terminating after the child was reaped leaves the stored code 7 untouched, however often it
    // is called.
    child.Terminate();
    child.Terminate();
    EXPECT_EQ(child.Wait(), 7);
    EXPECT_EQ(child.TryWait(), 7);
}

TEST(ChildProcessTest, ReadTimesOutThenSeesTheEndAfterTerminate) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sleep", {"100"}));
    char buffer[16];
    // The sleep writes nothing, so both a 50 ms wait and a zero wait report kTimeout rather than
    // the end.
    EXPECT_EQ(child.Read(buffer, sizeof buffer, 50), ChildProcess::kTimeout);
    EXPECT_EQ(child.Read(buffer, sizeof buffer, 0), ChildProcess::kTimeout);
    EXPECT_FALSE(child.TryWait().has_value());
    child.Terminate();
    // Once the child is killed, Read returns 0, the end of output, within the guard time.
    EXPECT_EQ(child.Read(buffer, sizeof buffer, kGuardMs), 0);
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
}

TEST(ChildProcessTest, PeekCountsWaitingBytesWithoutTakingThem) {
    ChildProcess child;
    // The shell prints six bytes and then blocks reading a line, so its output is fixed until
    // WriteInput below.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "printf abcdef; read line; printf '%s' \"$line\""}));
    EXPECT_GE(child.Peek(), 0);
    char buffer[16];
    // Wait for the output to arrive, then see it is all still there.
    ASSERT_EQ(child.Read(buffer, 1, kGuardMs), 1);
    while (child.Peek() < 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(child.Peek(), 5);
    // Read still gets the five bytes Peek counted, so Peek took none of them.
    EXPECT_EQ(child.Read(buffer, sizeof buffer, kGuardMs), 5);
    EXPECT_EQ(std::string(buffer, 5), "bcdef");
    EXPECT_EQ(child.Peek(), 0);

    // The line unblocks the shell's read, and it prints the reply without a newline.
    ASSERT_TRUE(child.WriteInput("reply\n"));
    EXPECT_EQ(ReadToEnd(child), "reply");
    EXPECT_EQ(child.Wait(), 0);
}

TEST(ChildProcessTest, WritesToStandardInput) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("cat", {}));
    std::string big(200000, 'x');  // more than a pipe holds: cat must be read meanwhile
    std::string output;
    // A reader drains cat at the same time. Otherwise cat would block on its full output pipe, and
    // WriteInput would block on the full input pipe.
    std::thread reader([&] { output = ReadToEnd(child); });
    EXPECT_TRUE(child.WriteInput("hello\n"));
    EXPECT_TRUE(child.WriteInput(big));
    // Closing input gives cat its end of input so it exits. Later writes then fail.
    child.CloseInput();
    EXPECT_FALSE(child.WriteInput("after close"));
    reader.join();
    EXPECT_EQ(output, "hello\n" + big);
    EXPECT_EQ(child.Wait(), 0);
}

TEST(ChildProcessTest, WritingToAChildThatQuitReadingFailsQuietly) {
    ChildProcess child;
    // /bin/true exits without reading, so the writes below go to a pipe nobody reads.
    ASSERT_TRUE(child.Start("/bin/true", {}));
    EXPECT_EQ(child.Wait(), 0);
    // SIGPIPE would end this test program; the write must just report failure.
    EXPECT_FALSE(child.WriteInput("nobody reads this\n"));
    EXPECT_FALSE(child.WriteInput("nor this\n"));
}

TEST(ChildProcessTest, NoDescriptorLeaksIntoTheChild) {
    // Opened without close-on-exec, as code elsewhere in the program might.
    const int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    ChildProcess child;
    // ls lists its own /proc/self/fd, which shows every descriptor the child received.
    ASSERT_TRUE(child.Start("/bin/ls", {"/proc/self/fd"}));
    std::vector<std::string> fds = Lines(ReadToEnd(child));
    // The stray is closed only after the child has run, so it was open through the whole start.
    close(stray);
    EXPECT_EQ(child.Wait(), 0);
    // 0, 1, 2 and the one ls opened to list the folder.
    std::sort(fds.begin(), fds.end());
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(ChildProcessTest, ReadAndTerminateFromDifferentThreads) {
    ChildProcess child;
    // yes writes without end, so its output only stops when the child is killed.
    ASSERT_TRUE(child.Start("yes", {"output"}));
    std::atomic<std::size_t> total{0};
    std::thread reader([&] {
        char buffer[4096];
        // Runs until Read returns zero or less, which is expected only after Terminate.
        for (long got; (got = child.Read(buffer, sizeof buffer, kGuardMs)) > 0;) {
            total += static_cast<std::size_t>(got);
        }
    });
    while (total == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Called while the reader thread may be blocked inside Read.
    child.Terminate();
    reader.join();  // the reader runs on to the end of the output
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
}

TEST(ChildProcessTest, TerminateWhileAnotherThreadWaits) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sleep", {"100"}));
    std::atomic<int> code{-1};
    std::thread waiter([&] { code = child.Wait(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it block in Wait()
    // Must end the child so the Wait blocked in the other thread returns with the kill's code.
    child.Terminate();
    waiter.join();
    EXPECT_EQ(code, 128 + SIGKILL);
}

TEST(ChildProcessTest, DestructorEndsAndReapsTheChild) {
    pid_t pid = -1;
    {
        ChildProcess child;
        ASSERT_TRUE(child.Start("/bin/sleep", {"100"}));
        // The object goes out of scope right after this line, so its destructor must kill and reap
        // the sleep.
        pid = child.Pid();
    }
    // Reaped by us, so not even a zombie is left.
    EXPECT_NE(kill(pid, 0), 0);
    // ESRCH shows the pid is fully gone, not left as a zombie.
    EXPECT_EQ(errno, ESRCH);
}

// The value of a "Name:" line of /proc/<pid>/status, as a bit set.
unsigned long long StatusMask(const std::string& status, const std::string& name) {
    // Matches a prefix such as "SigBlk:" and parses the hex after the colon; stoull skips the tab
    // that follows it.
    for (const std::string& line : Lines(status)) {
        if (line.rfind(name + ":", 0) == 0)
            return std::stoull(line.substr(name.size() + 1), nullptr, 16);
    }
    ADD_FAILURE() << name << " is not in the status";
    return 0;
}

constexpr unsigned long long Bit(int signal) {
    // Signal n sits at bit n-1, so SIGPIPE (13 on Linux) is 1 << 12.
    return 1ULL << (signal - 1);
}

TEST(ChildProcessTest, TheChildStartsWithNoSignalBlockedAndSigpipeAtItsDefault) {
    // Whatever the starting thread blocks, ignores or handles: the child gets
    // an empty mask and SIGPIPE at its default; what was ignored stays so.
    struct sigaction handled {};
    handled.sa_handler = [](int) {};
    struct sigaction oldUsr1 {
    }, oldUsr2{}, oldPipe{};
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    // SIGUSR1 and SIGPIPE are set to ignored, and SIGUSR2 gets a handler, to see what the child
    // keeps of each.
    sigaction(SIGUSR1, &ignored, &oldUsr1);
    sigaction(SIGPIPE, &ignored, &oldPipe);
    sigaction(SIGUSR2, &handled, &oldUsr2);
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGUSR2);
    // Blocks SIGTERM and SIGUSR2 on this thread only; Start is called from this same thread.
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);

    ChildProcess child;
    const bool started = child.Start("/bin/cat", {"/proc/self/status"});
    // Everything is restored before any assertion, so a failed ASSERT leaves the test program's
    // signal state as it was.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    sigaction(SIGUSR1, &oldUsr1, nullptr);
    sigaction(SIGUSR2, &oldUsr2, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    ASSERT_TRUE(started);
    const std::string status = ReadToEnd(child);
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(StatusMask(status, "SigBlk"), 0U);
    const unsigned long long ignoredInChild = StatusMask(status, "SigIgn");
    // SIGPIPE is back at its default in the child although the starting thread ignored it.
    EXPECT_EQ(ignoredInChild & Bit(SIGPIPE), 0U);
    // Ignored signals stay ignored across exec, so SIGUSR1 still shows here.
    EXPECT_NE(ignoredInChild & Bit(SIGUSR1), 0U);
    // Handlers do not survive exec, so the child catches nothing.
    EXPECT_EQ(StatusMask(status, "SigCgt"), 0U);
}

TEST(ChildProcessTest, ChildrenStartedFromSeveralThreadsAtOnceKeepTheirOwnPipes) {
    // Each child says its own word on its own pipe, however the starts interleave.
    constexpr int kThreads = 4;
    // 4 threads × 25 children gives 100 starts that interleave.
    constexpr int kChildrenEach = 25;
    std::atomic<int> mixedUp{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &mixedUp] {
            for (int i = 0; i < kChildrenEach; ++i) {
                const std::string word = std::to_string(t) + "-" + std::to_string(i);
                ChildProcess child;
                // A failed start, another child's word or a nonzero exit each count as one mix-up.
                if (!child.Start("/bin/echo", {word}) || ReadToEnd(child) != word + "\n" ||
                    child.Wait() != 0) {
                    ++mixedUp;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mixedUp, 0);
}

TEST(ChildProcessTest, StartsOnlyOnce) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/true", {}));
    std::string error;
    // A second Start fails with a message, and the first child still exits normally.
    EXPECT_FALSE(child.Start("/bin/true", {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
