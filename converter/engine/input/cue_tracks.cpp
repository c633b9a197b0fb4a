#include "converter/engine/input/cue_tracks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/encoder_run.h"
#include "converter/engine/encoder/track_span.h"
#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/clock_text.h"
#include "converter/engine/text/utf8_text.h"
#include "platform/directory.h"
#include "platform/regular_file.h"

namespace engine {
namespace {

// A cue sheet is a few kilobytes; anything this large is something else.
constexpr std::size_t kMaxCueBytes = 1 << 20;
// This long without a byte from the encoder ends the read (a file that never
// delivers data).
constexpr uint32_t kReadTimeoutMs = 30000;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A FILE entry as a path: relative to the sheet's folder; a sheet written on
// Windows may use backslashes, and an absolute path of another machine is
// looked for by its name beside the sheet.
std::string ResolveSheetFile(const std::string& entry, const std::string& folder) {
    std::string name = entry;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name.front() == '/' && platform::PathExists(name)) return name;
    const bool foreignAbsolute =
        (!name.empty() && name.front() == '/') || (name.size() > 2 && name[1] == ':');
    if (foreignAbsolute)
        name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    return folder + name;
}

std::string TwoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// One track task. `lengthUs` -1: to the end of the file (`fileUs` long, -1
// when unknown).
CMediaRecord TrackTask(const std::string& source, int number, int64_t startUs, int64_t lengthUs,
                       int64_t fileUs, MediaTags tags, const std::string& sheetPath) {
    const int64_t shownUs = lengthUs >= 0 ? lengthUs : (fileUs >= 0 ? fileUs - startUs : 0);
    CMediaRecord task(source, ClockTextOfUs(shownUs));
    task.trackNumber = number;
    task.trackStartUs = startUs;
    task.trackLengthUs = lengthUs;
    task.lengthUnknown = lengthUs < 0 && fileUs < 0;
    task.cueSheet = sheetPath;
    if (tags["title"].empty()) tags["title"] = "Track " + TwoDigits(number);
    tags["track"] = std::to_string(number);
    // A title is a name, not a path: no folder separators in the output name,
    // and a visible file ("." or a NUL in a sheet is no name).
    std::string name = tags["title"];
    std::replace(name.begin(), name.end(), '/', '-');
    task.title = VisibleName(name);
    if (task.title.empty()) task.title = "Track " + TwoDigits(number);
    std::erase_if(tags, [](const auto& entry) { return entry.second.empty(); });
    task.tags = std::move(tags);
    return task;
}

int64_t FileLengthUs(const ProbeOutcome& probed) {
    if (probed.verdict != ProbeVerdict::kLength || probed.length.size() < 8) return -1;
    return ParseClockText(probed.length) * 1000000;
}

}  // namespace

bool IsCueSheetPath(const std::string& path) {
    return path.size() > 4 &&
           EqualsIgnoringCase(std::string_view(path).substr(path.size() - 4), ".cue");
}

CueTracks TracksOfSheet(const CueSheet& sheet, const std::string& folder, const CueProbe& probe,
                        const std::string& sheetPath) {
    CueTracks out;
    std::map<std::string, ProbeOutcome> probes;  // by FILE entry
    for (const std::string& entry : sheet.files) {
        if (probes.count(entry)) continue;
        const std::string path = ResolveSheetFile(entry, folder);
        if (!platform::PathExists(path)) {
            out.refusal = CueRefusal{.reason = CueRefusal::Reason::kFileMissing, .file = entry};
            return out;
        }
        ProbeOutcome probed = probe(path);
        if (!probed.Usable()) {
            out.refusal = CueRefusal{.reason = CueRefusal::Reason::kFileUnreadable,
                                     .file = entry,
                                     .verdict = probed.verdict};
            return out;
        }
        probes.emplace(entry, std::move(probed));
    }
    for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
        const CueTrack& track = sheet.tracks[i];
        const ProbeOutcome& probed = probes.at(track.file);
        const int64_t fileUs = FileLengthUs(probed);
        int64_t lengthUs = -1;
        if (i + 1 < sheet.tracks.size() && sheet.tracks[i + 1].file == track.file) {
            lengthUs = sheet.tracks[i + 1].startUs - track.startUs;
        }
        // The probe's length is cut to whole seconds: a start within its last
        // second may still be inside the file.
        if (fileUs >= 0 && track.startUs >= fileUs + 1000000) {
            out.refusal = CueRefusal{.reason = CueRefusal::Reason::kTrackPastFileEnd,
                                     .track = track.number,
                                     .file = track.file};
            out.tasks.clear();
            return out;
        }
        MediaTags tags = probed.tags;
        tags.erase("cuesheet");
        tags["title"] = track.title;
        tags["artist"] = track.performer.empty() ? tags["artist"] : track.performer;
        if (!sheet.title.empty()) tags["album"] = sheet.title;
        if (!sheet.performer.empty()) tags["album_artist"] = sheet.performer;
        if (!sheet.date.empty()) tags["date"] = sheet.date;
        if (!sheet.genre.empty()) tags["genre"] = sheet.genre;
        out.tasks.push_back(TrackTask(ResolveSheetFile(track.file, folder), track.number,
                                      track.startUs, lengthUs, fileUs, std::move(tags), sheetPath));
    }
    return out;
}

namespace {

// The sheet at `cuePath`, read and parsed; `refusal` says why when it cannot be.
// Only a regular file is read: a pipe or device named like a sheet would keep
// the reader waiting for ever.
CueSheet ReadCueFile(const std::string& cuePath, std::optional<CueRefusal>& refusal) {
    const std::optional<std::string> bytes = platform::ReadRegularFile(cuePath, kMaxCueBytes);
    if (!bytes) {
        const int error = errno;
        refusal = CueRefusal{.reason = error == EFBIG ? CueRefusal::Reason::kSheetTooLarge
                                                      : CueRefusal::Reason::kSheetUnreadable};
        if (error == EINVAL) refusal->verdict = ProbeVerdict::kNotRegularFile;
        return {};
    }
    return ParseCueSheet(CueTextAsUtf8(*bytes), &refusal);
}

}  // namespace

CueTracks TracksOfCueFile(const std::string& cuePath, const CueProbe& probe) {
    CueTracks out;
    const CueSheet sheet = ReadCueFile(cuePath, out.refusal);
    if (out.refusal) return out;
    return TracksOfSheet(sheet, FolderOf(cuePath), probe, cuePath);
}

std::vector<std::string> FilesOfCueFile(const std::string& cuePath) {
    std::optional<CueRefusal> refusal;
    const CueSheet sheet = ReadCueFile(cuePath, refusal);
    std::vector<std::string> files;
    if (refusal) return files;
    for (const std::string& entry : sheet.files) {
        files.push_back(ResolveSheetFile(entry, FolderOf(cuePath)));
    }
    return files;
}

EmbeddedSheet ParseFfmetadata(std::string_view text, bool isFlac) {
    EmbeddedSheet sheet;
    std::string section;
    std::string key;
    std::string value;
    int64_t timebaseNum = 1;
    int64_t timebaseDen = 1000000000;
    auto finishEntry = [&] {
        if (key.empty()) return;
        const std::string lowered = ToLowerAscii(key);
        if (section.empty() && lowered == "cuesheet") sheet.cueText = value;
        if (section == "CHAPTER" && isFlac) {
            if (lowered == "timebase") {
                long long num = 0;
                long long den = 0;
                if (std::sscanf(value.c_str(), "%lld/%lld", &num, &den) == 2 && num > 0 &&
                    den > 0) {
                    timebaseNum = num;
                    timebaseDen = den;
                }
            } else if (lowered == "start" && timebaseDen > 0) {
                const long long start = std::strtoll(value.c_str(), nullptr, 10);  // clamps
                const long double us =
                    static_cast<long double>(start) * timebaseNum * 1000000 / timebaseDen + 0.5L;
                // A start before the file or past a year of sound is no track's:
                // it makes the chapters unusable (the file stays one task).
                sheet.chapterStartsUs.push_back(us >= 0 && us < 3.2e13L ? static_cast<int64_t>(us)
                                                                        : -1);
            }
        }
        key.clear();
        value.clear();
    };
    // key=value lines; a backslash escapes the next character, a line break too.
    bool inKey = true;
    bool escaped = false;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (lineStart && !escaped && (c == ';' || c == '#')) {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (lineStart && !escaped && c == '[') {
            const std::size_t close = text.find(']', i);
            if (close != std::string_view::npos) {
                section = std::string(text.substr(i + 1, close - i - 1));
                if (section == "CHAPTER") timebaseNum = 1, timebaseDen = 1000000000;
                i = text.find('\n', close);
                if (i == std::string_view::npos) break;
                continue;
            }
        }
        lineStart = false;
        if (escaped) {
            (inKey ? key : value) += c;
            escaped = false;
            continue;
        }
        if (c == '\\') {
            escaped = true;
        } else if (c == '\n') {
            finishEntry();
            inKey = true;
            lineStart = true;
        } else if (c == '=' && inKey) {
            inKey = false;
        } else {
            (inKey ? key : value) += c;
        }
    }
    finishEntry();
    return sheet;
}

bool StartsWithFlacMark(const std::string& path) {
    const std::optional<std::string> start = platform::ReadRegularFileStart(path, 4);
    return start && *start == "fLaC";
}

EmbeddedSheet ReadEmbeddedSheet(const std::string& path, std::stop_token stop) {
    EmbeddedSheet none;
    if (IsNonRegularFile(path)) return none;
    const bool isFlac = StartsWithFlacMark(path);
    std::string text;
    EncoderRun run;
    run.args = {"-nostdin", "-v",         "error", "-i", EncoderPathArgument(path),
                "-f",       "ffmetadata", "-"};
    run.stop = std::move(stop);
    run.silenceLimitMs = kReadTimeoutMs;
    // Every byte as written: a tag's value may hold line breaks of its own.
    run.onOutput = [&text](std::string_view bytes) {
        text.append(bytes);
        // No sheet is that long.
        return text.size() > 4 * kMaxCueBytes ? EncoderAnswer::kSettled : EncoderAnswer::kGoOn;
    };
    if (!RunEncoder(run).ExitedWell()) return none;
    return ParseFfmetadata(text, isFlac);
}

CueTracks TracksOfEmbeddedSheet(const std::string& path, const ProbeOutcome& probed,
                                const EmbeddedSheet& embedded) {
    CueTracks out;
    const std::string cueText = !embedded.cueText.empty()       ? embedded.cueText
                                : probed.tags.count("cuesheet") ? probed.tags.at("cuesheet")
                                                                : std::string();
    if (!cueText.empty()) {
        std::optional<CueRefusal> refusal;
        CueSheet sheet = ParseCueSheet(CueTextAsUtf8(cueText), &refusal);
        // A sheet of several files cannot be inside one of them.
        if (!refusal && sheet.tracks.size() >= 2 && sheet.files.size() == 1) {
            for (CueTrack& track : sheet.tracks) track.file = path;
            sheet.files = {path};
            return TracksOfSheet(
                sheet, "", [&](const std::string&) { return probed; }, path);
        }
    }
    if (embedded.chapterStartsUs.size() < 2) return out;
    const int64_t fileUs = FileLengthUs(probed);
    const std::vector<int64_t>& starts = embedded.chapterStartsUs;
    if (std::any_of(starts.begin(), starts.end(), [](int64_t start) { return start < 0; })) {
        return out;
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int64_t lengthUs = i + 1 < starts.size() ? starts[i + 1] - starts[i] : -1;
        if (lengthUs == 0 || (lengthUs < 0 && i + 1 < starts.size())) return CueTracks{};
        MediaTags tags = probed.tags;
        tags.erase("cuesheet");
        tags.erase("title");
        out.tasks.push_back(TrackTask(path, static_cast<int>(i) + 1, starts[i], lengthUs, fileUs,
                                      std::move(tags), path));
    }
    return out;
}

}  // namespace engine
