#include "platform/child_start.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform {
namespace {

// The child's own stack until exec: the child shares our memory, so it must
// not run on the stack of the thread that started it.
constexpr std::size_t kChildStackBytes = 64 * 1024;

// The child's side runs on memory it shares with us: the address checker's
// bookkeeping of its stack would outlive it.
#define CHILD_SIDE __attribute__((no_sanitize("address")))

struct ChildStart {
    ChildSetup setup;
    pid_t parent = 0;
};

CHILD_SIDE [[noreturn]] void GiveUp(int execReport, int error) {
    [[maybe_unused]] ssize_t written = write(execReport, &error, sizeof error);
    _exit(127);
}

// Handlers of ours must never run in the child: until exec it shares our
// memory. Exec would reset them anyway; ignored signals stay ignored, but
// SIGPIPE, which would pass exec ignored.
CHILD_SIDE void ResetHandledSignals() {
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0) continue;
        const bool handled = current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
        if (handled || number == SIGPIPE) signal(number, SIG_DFL);
    }
}

CHILD_SIDE void CloseAllBut(int keep) {
    const bool closed = (keep == 3 || close_range(3, static_cast<unsigned>(keep) - 1, 0) == 0) &&
                        close_range(static_cast<unsigned>(keep) + 1, ~0U, 0) == 0;
    if (closed) return;
    for (int fd = 3; fd < 65536; ++fd) {
        if (fd != keep) close(fd);
    }
}

// The child's side, between clone and exec: only async-signal-safe calls,
// nothing written but its own stack. Never returns.
CHILD_SIDE [[noreturn]] void RunChild(const ChildStart& start) {
    const ChildSetup& setup = start.setup;
    // The encoder must not outlive us, not even when we are killed outright.
    // The signal follows the end of the thread that started the child. Should
    // the parent already be gone, the child was adopted before it could ask.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != start.parent) _exit(127);
    setpgid(0, 0);  // a group of its own, led by the child
    if (dup2(setup.input, STDIN_FILENO) < 0 || dup2(setup.output, STDOUT_FILENO) < 0 ||
        dup2(setup.errors, STDERR_FILENO) < 0) {
        GiveUp(setup.execReport, errno);
    }
    // Whatever else is open here (other threads' files, sockets) stays with us;
    // the report pipe is close-on-exec and so goes with a good exec.
    CloseAllBut(setup.execReport);
    ResetHandledSignals();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(setup.path, setup.argv);
    GiveUp(setup.execReport, errno);
}

CHILD_SIDE int ChildEntry(void* start) {
    RunChild(*static_cast<const ChildStart*>(start));
}

}  // namespace

pid_t StartChild(const ChildSetup& setup) {
    void* stack = mmap(nullptr, kChildStackBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return -1;
    const ChildStart start{setup, getpid()};
    // The child shares our memory and this thread waits until it has run exec
    // (as vfork does): no copy of our page tables, which for a large process
    // (the window) costs more than the encoder's own start. Signals wait
    // meanwhile, so that no handler of ours runs in the child.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = clone(ChildEntry, static_cast<char*>(stack) + kChildStackBytes,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, const_cast<ChildStart*>(&start));
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    munmap(stack, kChildStackBytes);
    errno = error;
    return pid;
}

}  // namespace platform
