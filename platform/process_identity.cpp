#include "platform/process_identity.h"

#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace platform {
namespace {

std::string FirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::string ReadProcessSpace() {
    const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
    char link[128];
    const ssize_t size = readlink("/proc/self/ns/pid", link, sizeof link - 1);
    if (boot.empty() || size <= 0) return {};
    // "pid:[4026531836]": the namespace, which containers on one kernel do not share.
    return boot + "/" + std::string(link, static_cast<std::size_t>(size));
}

}  // namespace

const std::string& ProcessSpace() {
    static const std::string space = ReadProcessSpace();
    return space;
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "?";
    return name;
}

std::optional<std::uint64_t> ProcessStartTicks(long pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return std::nullopt;
    // The command's name is in brackets and may hold blanks: fields are
    // counted after its closing bracket, which is field 2.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    rest >> state;
    // A zombie has ended; only its parent has not looked yet.
    if (state == "Z" || state == "X") return std::nullopt;
    std::string field;
    for (int number = 4; number < 22; ++number) rest >> field;
    std::uint64_t ticks = 0;
    if (!(rest >> ticks)) return std::nullopt;
    return ticks;
}

bool ProcessRuns(long pid, std::uint64_t startTicks) {
    const std::optional<std::uint64_t> ticks = ProcessStartTicks(pid);
    return ticks && *ticks == startTicks;
}

}  // namespace platform
