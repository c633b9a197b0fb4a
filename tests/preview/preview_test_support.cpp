#include "preview_test_support.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/temp_folder.h"

namespace previewtest {
namespace {

// -y lets a rerun overwrite the output; only exit status 0 counts as success.
bool RunEncoder(const std::string& arguments, const std::string& path) {
    const std::string command = std::string("'") + QUILLON_BUILD_DIR +
                                "/codecs/coder' -nostdin -v error -y " + arguments + " '" + path +
                                "'";
    return std::system(command.c_str()) == 0;
}

}  // namespace

bool MakeVideo(const std::string& path, int seconds) {
    const std::string s = std::to_string(seconds);
    return RunEncoder("-f lavfi -i testsrc=size=320x240:rate=25:duration=" + s +
                          " -f lavfi -i sine=frequency=440:duration=" + s +
                          " -c:v mpeg4 -q:v 5 -c:a libmp3lame -shortest",
                      path);
}

bool MakeAudio(const std::string& path, int seconds) {
    return RunEncoder("-f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds), path);
}

void WriteScript(const std::string& path, const std::string& body) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

bool ProcessExists(pid_t pid) {
    // Signal 0 only tests for the process; EPERM means it exists but may not be signalled, and pid
    // > 0 keeps kill away from process groups.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

bool ProcessRunning(pid_t pid) {
    if (!ProcessExists(pid)) return false;
    // The state is the first field after the command name in parentheses.
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    // rfind skips any ')' inside the name: in "42 (a)b) Z 1" the state follows the last ')' and a
    // space; a line with no ')' or cut short counts as running.
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

std::string RealPlayer() {
    return std::string(QUILLON_BUILD_DIR) + "/codecs/player";
}

}  // namespace previewtest
