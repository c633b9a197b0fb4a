#include "converter/engine/probe/media_probe.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/encoder_run.h"
#include "converter/engine/probe/media_probe_av.h"
#include "converter/engine/probe/probe_tags.h"
#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/clock_text.h"
#include "platform/long_path.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

bool Contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

// The encoder's own words for a file it cannot use, in both wordings it has
// had, and the verdict each one gives.
struct ProbeErrorWording {
    std::string_view said;
    ProbeVerdict verdict;
};
constexpr ProbeErrorWording kProbeErrors[] = {
    {"Unknown format", ProbeVerdict::kUnknownFormat},
    {"Invalid data found when processing input", ProbeVerdict::kUnknownFormat},
    // What the encoder says when a damaged file's name made it guess a format
    // (random bytes named x.mp3).
    {": Invalid argument", ProbeVerdict::kUnknownFormat},
    {"could not find codec parameters", ProbeVerdict::kNoCodecParameters},
    {"Could not find codec parameters", ProbeVerdict::kNoCodecParameters},
    {"no such file or directory", ProbeVerdict::kNoSuchFile},
    {"No such file or directory", ProbeVerdict::kNoSuchFile},
};

ProbeOutcome WithVerdict(ProbeVerdict verdict) {
    ProbeOutcome outcome;
    outcome.verdict = verdict;
    return outcome;
}

}  // namespace

bool IsNonRegularFile(const std::string& path) {
    struct stat info;
    return stat(platform::ReachablePath(path).c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool ProbeReportScanner::FeedLine(std::string_view line) {
    if (settled_) return true;
    const std::string_view text = TrimBlanks(line);
    if (text.starts_with("Duration:")) {
        // A blank and then HH:MM:SS.cc: the first nine characters give HH:MM:SS.
        const std::string_view value = TrimBlanks(text.substr(9, 9));
        const bool lengthUnknown = value.starts_with("N/A");
        if (lengthUnknown) {
            verdict_ = ProbeVerdict::kLengthUnknown;
            length_ = kUnknownLengthStandIn;
        } else if (!value.empty()) {
            verdict_ = ProbeVerdict::kLength;
            length_ = value;
        }
        if (!lengthUnknown) {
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
            verdict_ = wording.verdict;
            settled_ = true;
            return true;
        }
    }
    return false;
}

ProbeOutcome ProbeMediaFully(const std::string& path, std::stop_token stop, int timeoutMs) {
    // A FIFO or a device would keep the reader waiting for data that never comes.
    if (IsNonRegularFile(path)) return WithVerdict(ProbeVerdict::kNotRegularFile);
    const char* choice = std::getenv("QUILLON_PROBE");
    const MediaProbeEntry inProcess = choice != nullptr && std::string_view(choice) == "external"
                                          ? nullptr
                                          : LoadedInProcessProbe();
    if (inProcess == nullptr) return ProbeMediaExternally(path, stop, timeoutMs);
    ProbeOutcome outcome;
    inProcess(platform::ReachablePath(path), stop, timeoutMs, &outcome);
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

ProbeOutcome ProbeMediaExternally(const std::string& path, std::stop_token stop, int timeoutMs) {
    ProbeOutcome outcome;
    if (IsNonRegularFile(path)) {
        outcome.verdict = ProbeVerdict::kNotRegularFile;
        return outcome;
    }
    ProbeReportScanner scanner(EncoderPathArgument(path));
    // The same report gives the tags; it goes on a few lines past the duration.
    ProbeTagScanner tagScanner;
    EncoderRun run;
    run.args = {"-i", EncoderPathArgument(path)};
    run.stop = std::move(stop);
    // A limit of 0 has passed already: the first pause ends the probe.
    run.silenceLimitMs = static_cast<uint32_t>(std::max(timeoutMs, 1));
    run.onLine = [&scanner, &tagScanner](const std::string& line) {
        tagScanner.FeedLine(line);
        const bool settled =
            scanner.FeedLine(line) && (tagScanner.Done() || RejectsFile(scanner.Verdict()));
        return settled ? EncoderAnswer::kSettled : EncoderAnswer::kGoOn;
    };
    // The encoder writes its report at once: once the duration is known, a
    // pause means no more tags are coming.
    run.onTick = [&scanner](uint32_t silentMs) {
        return silentMs > 0 && scanner.Verdict() != ProbeVerdict::kNoAnswer
                   ? EncoderAnswer::kSettled
                   : EncoderAnswer::kGoOn;
    };
    const EncoderEnd end = RunEncoder(run);
    if (end.kind == EncoderEndKind::kNotStarted) return outcome;
    if (end.kind == EncoderEndKind::kStopped) {
        outcome.verdict = ProbeVerdict::kStopped;
        return outcome;
    }
    if (end.kind == EncoderEndKind::kTimedOut) {
        outcome.verdict = ProbeVerdict::kTimedOut;
        return outcome;
    }
    outcome.verdict = scanner.Verdict();
    outcome.length = scanner.Length();
    outcome.tags = tagScanner.Tags();
    return outcome;
}

}  // namespace engine
