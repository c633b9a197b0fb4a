#include "converter/engine/probe/media_probe.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/probe/media_probe_av.h"
#include "converter/engine/probe/probe_tags.h"
#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/clock_text.h"
#include "platform/child_process.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

bool Contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

// The encoder's own words for a file it cannot use, in both wordings it has
// had, and the result each one gives.
struct ProbeErrorWording {
    std::string_view said;
    std::string_view result;
};
constexpr ProbeErrorWording kProbeErrors[] = {
    {"Unknown format", kProbeUnknownFormat},
    {"Invalid data found when processing input", kProbeUnknownFormat},
    // What the encoder says when a damaged file's name made it guess a format
    // (random bytes named x.mp3).
    {": Invalid argument", kProbeUnknownFormat},
    {"could not find codec parameters", kProbeNoCodecParameters},
    {"Could not find codec parameters", kProbeNoCodecParameters},
    {"no such file or directory", kProbeNoSuchFile},
    {"No such file or directory", kProbeNoSuchFile},
};

}  // namespace

bool IsProbeError(std::string_view result) {
    return result == kProbeUnknownFormat || result == kProbeNoCodecParameters ||
           result == kProbeNoSuchFile || result == kProbeNotRegularFile || result == kProbeTimedOut;
}

bool IsNonRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool ProbeReportScanner::FeedLine(std::string_view line) {
    if (settled_) return true;
    const std::string_view text = TrimBlanks(line);
    if (text.starts_with("Duration:")) {
        // A blank and then HH:MM:SS.cc: the first nine characters give HH:MM:SS.
        const std::string_view value = TrimBlanks(text.substr(9, 9));
        lengthUnknown_ = value.starts_with("N/A");
        result_ = lengthUnknown_ ? std::string(kProbeNotAvailableDuration) : std::string(value);
        if (!lengthUnknown_) {
            // The whole value, hundredths too: HH:MM:SS.cc up to the comma.
            std::string_view whole = TrimBlanks(text.substr(9));
            whole = whole.substr(0, whole.find(','));
            if (const auto seconds = ParseEncoderTime(TrimBlanks(whole))) seconds_ = *seconds;
        }
        settled_ = true;
        return true;
    }
    // The encoder's messages stand unindented; indented lines and the input's
    // heading show names and tags, whose text may read like anything.
    if (line.starts_with(" ") || line.starts_with("Input #")) return false;
    std::string message(line);
    if (!pathArgument_.empty()) {
        for (std::size_t at = message.find(pathArgument_); at != std::string::npos;
             at = message.find(pathArgument_, at)) {
            message.erase(at, pathArgument_.size());
        }
    }
    for (const ProbeErrorWording& wording : kProbeErrors) {
        if (Contains(message, wording.said)) {
            result_ = wording.result;
            settled_ = true;
            return true;
        }
    }
    return false;
}

std::string ProbeReportScanner::Result() const {
    return result_;
}

ProbeOutcome ProbeMediaFully(const std::string& path, const std::function<bool()>& stopped,
                             int timeoutMs) {
    // A FIFO or a device would keep the reader waiting for data that never comes.
    if (IsNonRegularFile(path)) {
        ProbeOutcome outcome;
        outcome.result = kProbeNotRegularFile;
        return outcome;
    }
    const char* choice = std::getenv("QUILLON_PROBE");
    const MediaProbeEntry inProcess = choice != nullptr && std::string_view(choice) == "external"
                                          ? nullptr
                                          : LoadedInProcessProbe();
    if (inProcess == nullptr) return ProbeMediaExternally(path, stopped, timeoutMs);
    ProbeOutcome outcome;
    inProcess(path, stopped, timeoutMs, &outcome);
    return outcome;
}

MediaProbeEntry LoadedInProcessProbe() {
    static const MediaProbeEntry entry = []() -> MediaProbeEntry {
        // Beside the program first (the program folder of a build or an
        // installation), then wherever the loader looks.
        void* library =
            dlopen((platform::ProgramFolder() + kMediaProbeLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) library = dlopen(kMediaProbeLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        return reinterpret_cast<MediaProbeEntry>(dlsym(library, kMediaProbeEntry));
    }();
    return entry;
}

ProbeOutcome ProbeMediaExternally(const std::string& path, const std::function<bool()>& stopped,
                                  int timeoutMs) {
    ProbeOutcome outcome;
    if (IsNonRegularFile(path)) {
        outcome.result = kProbeNotRegularFile;
        return outcome;
    }
    platform::ChildProcess coder;
    if (!coder.Start(platform::ProgramFolder() + "codecs/coder",
                     {"-i", EncoderPathArgument(path)})) {
        return outcome;
    }
    coder.CloseInput();

    EncoderLineSplitter splitter;
    ProbeReportScanner scanner(EncoderPathArgument(path));
    // The same report gives the tags; it goes on a few lines past the duration.
    ProbeTagScanner tagScanner;
    auto feed = [&scanner, &tagScanner](std::string_view line) {
        tagScanner.FeedLine(line);
        return scanner.FeedLine(line) && (tagScanner.Done() || IsProbeError(scanner.Result()));
    };
    const uint32_t startMs = NowMs();
    bool settled = false;
    bool timedOut = false;
    char buffer[1024];
    while (!settled) {
        if (stopped && stopped()) {
            outcome.stopped = true;
            break;
        }
        const long count = coder.Read(buffer, sizeof buffer, 100);
        if (count == platform::ChildProcess::kTimeout) {
            // The encoder writes its report at once: once the duration is
            // known, a pause means no more tags are coming.
            if (!scanner.Result().empty()) break;
            if (NowMs() - startMs >= static_cast<uint32_t>(timeoutMs)) {
                timedOut = true;
                break;
            }
            continue;
        }
        if (count <= 0) {
            if (auto rest = splitter.Finish()) feed(*rest);
            break;
        }
        for (const std::string& line : splitter.Feed(std::string_view(buffer, count))) {
            if (feed(line)) {
                settled = true;
                break;
            }
        }
    }
    coder.Terminate();
    coder.Wait();
    if (outcome.stopped) return outcome;
    if (timedOut) {
        outcome.result = kProbeTimedOut;
        return outcome;
    }
    outcome.result = scanner.Result();
    outcome.lengthUnknown = scanner.LengthUnknown();
    outcome.tags = tagScanner.Tags();
    return outcome;
}

std::string ProbeMedia(const std::string& path) {
    return ProbeMediaFully(path).result;
}

}  // namespace engine
