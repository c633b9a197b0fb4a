#include "platform/desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/desktop_commands.h"
#include "platform/spawn_attributes.h"

extern char** environ;

namespace platform {
namespace {

// How long Open waits to hear that the opener gave up at once (no program for
// the type, a missing file); an opener that still runs by then (one that waits
// for the program it started) counts as having opened it.
constexpr int kOpenVerdictMs = 600;

// Starts `command` (looked up in PATH, no shell) in a session of its own with
// its input and output on /dev/null. The process id; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& command) {
    if (command.empty()) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    InitSpawnAttributes(attributes, POSIX_SPAWN_SETSID);

    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return result == 0 ? pid : -1;
}

// Leaves `pid` running; a detached thread only reaps it, so no zombie stays behind.
void ReapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool SpawnDetached(const std::vector<std::string>& command) {
    const pid_t pid = Spawn(command);
    if (pid < 0) return false;
    ReapLater(pid);
    return true;
}

// Starts `command` and waits a moment for its verdict: false when it cannot
// start or ends at once with a failure status.
bool SpawnAndHearVerdict(const std::vector<std::string>& command) {
    const pid_t pid = Spawn(command);
    if (pid < 0) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenVerdictMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return true;  // reaped elsewhere: no verdict
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ReapLater(pid);
    return true;
}

class SystemDesktop : public Desktop {
public:
    bool Open(const std::string& folderOrUrl) override {
        return !folderOrUrl.empty() && SpawnAndHearVerdict(OpenCommand(folderOrUrl));
    }
    bool RequestPowerOff() override { return SpawnDetached(PowerOffCommand()); }
};

std::atomic<Desktop*> installed{nullptr};

}  // namespace

Desktop::~Desktop() = default;

Desktop& CurrentDesktop() {
    if (Desktop* desktop = installed.load()) return *desktop;
    static SystemDesktop system;
    return system;
}

void SetDesktop(Desktop* desktop) {
    installed.store(desktop);
}

bool DesktopRecorder::Open(const std::string& folderOrUrl) {
    opened.push_back(folderOrUrl);
    return true;
}

bool DesktopRecorder::RequestPowerOff() {
    ++powerOffRequests;
    return true;
}

std::vector<std::string> OpenCommand(const std::string& folderOrUrl) {
    std::string target = folderOrUrl;
    if (!target.empty() && target.front() == '-') target = "./" + target;
    return {"xdg-open", target};
}

std::vector<std::string> PowerOffCommand() {
    // logind's PowerOff over the system bus, letting the session's polkit agent
    // ask the user when the policy wants a password. Other users' sessions and
    // inhibitors are logind's to weigh; a refusal changes nothing.
    return {"busctl",
            "call",
            "--allow-interactive-authorization=yes",
            "--timeout=120",
            "org.freedesktop.login1",
            "/org/freedesktop/login1",
            "org.freedesktop.login1.Manager",
            "PowerOff",
            "b",
            "true"};
}

}  // namespace platform
