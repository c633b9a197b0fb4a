#include "cli/converter_app.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/batch_session.h"
#include "cli/cli_options.h"
#include "cli/input_list.h"
#include "cli/json_lines.h"
#include "cli/probe_ahead.h"
#include "cli/progress_view.h"
#include "cli/stop_signal.h"
#include "cli/terminal_text.h"
#include "converter/core/audio_choices.h"
#include "converter/core/profile_catalogue.h"
#include "converter/core/settings.h"
#include "converter/core/trim_times.h"
#include "converter/engine/batch/conversion_job.h"
#include "converter/engine/batch/parallel_runner.h"
#include "converter/engine/input/added_file.h"
#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/output/output_naming.h"
#include "converter/engine/output/output_notes.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/text/ascii_text.h"
#include "lingo/lingo.h"
#include "platform/program_folder.h"
#include "presetlib/record_text.h"
#include "scribe/scribe.h"

#ifndef QUILLON_VERSION
#define QUILLON_VERSION "0.0.0"
#endif

namespace cli {
namespace {

constexpr const char* kProgram = "quillon-convert";
constexpr const char* kDefaultOutputName = "Quillon Audio Outputs";

void Error(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

int UsageError(const std::string& message) {
    Error(message);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return kExitUsage;
}

std::string MsgText(const char* key) {
    return GetLanguageText("MsgBox", key);
}

// The values that the profile's audio choices must offer.
core::AudioChoiceRequest AudioRequest(const CliOptions& options) {
    return {options.sampleRate, options.channels, options.bitrate, options.codec, options.volume};
}

void ListProfiles(const core::ProfileCatalogue& catalogue, int defaultIndex) {
    for (const auto& group : catalogue.Groups()) {
        std::printf("%s\n", Printable(group.name).c_str());
        for (int index : group.records) {
            std::printf("  %s%s\n", Printable(FieldText(catalogue.Record(index).name)).c_str(),
                        index == defaultIndex ? "  (default)" : "");
        }
    }
    if (catalogue.LeftOut() > 0) {
        Error(std::to_string(catalogue.LeftOut()) +
              " profiles were left out: the profile list holds " +
              std::to_string(kProfileBlockCapacity) + ".");
    }
}

// The output folder: -o, else the settings' folder, else the default folder in
// the documents folder, which is the only one ever created. `error` tells why
// it cannot be used.
struct OutputFolder {
    std::string path;
    std::string error;
};

OutputFolder ChooseOutputFolder(const CliOptions& options, const Settings& settings) {
    std::string folder;
    std::string origin;
    if (options.outputFolder) {
        folder = *options.outputFolder;
    } else if (!settings.defOutput.empty()) {
        folder = settings.defOutput;
        origin = " (the output folder of the program's settings)";
    } else {
        // The documents folder itself may be missing on a fresh system.
        folder = platform::DocumentsFolder() + kDefaultOutputName + "/";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);  // a failure shows just below
    }
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        return {folder, Printable(folder) + origin + ": " + MsgText("DirNotExist")};
    }
    return {folder, ""};
}

// Why the probe turned a file away, in the user's words: a missing file is not
// a damaged one.
std::string ProbeRejection(const std::string& probed) {
    if (probed == engine::kProbeNoSuchFile) return "the file does not exist";
    if (probed == engine::kProbeNotRegularFile) return std::string(engine::kProbeNotRegularFile);
    if (probed == engine::kProbeTimedOut) {
        return "reading the file took longer than the time limit of " +
               std::to_string(engine::kProbeTimeoutMs / 1000) + " seconds";
    }
    return MsgText("UnknownFormat") + " (" + probed + ")";
}

struct AlbumTracks {
    std::vector<engine::CMediaRecord> tracks;   // empty: the file is one task
    std::string error;                          // a cue sheet that cannot be used
    std::optional<engine::ProbeOutcome> probe;  // the file's own probe, when it ran to its end
};

// The tracks of a cue sheet, or of an album file that holds one (only files
// that may hold one are looked into; others are not probed here).
AlbumTracks TracksOf(const std::string& path, const std::function<bool()>& interrupted) {
    AlbumTracks album;
    const bool cue = engine::IsCueSheetPath(path);
    const std::string extension =
        engine::ToLowerAscii(std::filesystem::path(path).extension().string());
    if (!cue && extension != ".flac" && extension != ".ape" && extension != ".wv" &&
        extension != ".tta") {
        return album;
    }
    engine::AddedFile added = engine::ExamineAddedFile(path, interrupted);
    album.tracks = std::move(added.tracks);
    if (!cue && !added.probe.stopped) album.probe = std::move(added.probe);
    if (cue && album.tracks.empty() && !added.probe.stopped) {
        album.error = added.error.empty() ? "the cue sheet holds no track" : added.error;
    }
    return album;
}

// Why a probed file cannot become a task with the asked trim; empty when it
// can, and then the task has its duration and trim times.
std::string Judge(CliTask& task, const engine::ProbeOutcome& probe, const CliOptions& options) {
    const std::string& probed = probe.result;
    if (engine::IsProbeError(probed)) return ProbeRejection(probed);
    task.tags = probe.tags;
    task.duration = probed;
    task.trimStart = "00:00:00";
    task.trimEnd = probed;
    task.lengthUnknown = probe.lengthUnknown;
    if (!options.trimStart && !options.trimEnd) return "";

    const std::string start = options.trimStart.value_or("00:00:00");
    const std::string end = options.trimEnd.value_or(probed);
    if (probe.lengthUnknown) {
        // "00:05:00" stands for a length the encoder did not know: only the
        // user's own times can be checked, and without an end the file runs to
        // its real end.
        if (options.trimEnd) {
            if (const core::TrimCheck check = core::CheckTrimTimes(start, end);
                check != core::TrimCheck::kOk) {
                return MsgText(core::MessageKey(check)) + " (length unknown)";
            }
        }
        task.trimStart = start;
        task.trimEnd = end;
        return "";
    }
    if (!options.trimEnd && !core::IsTrimTextFormat(probed)) {
        return MsgText("GreaterTotalTime") + " (its length is unknown)";
    }
    if (const core::TrimCheck check = core::CheckTrimTimes(start, end, probed);
        check != core::TrimCheck::kOk) {
        return MsgText(core::MessageKey(check)) + " (length " +
               (probed.empty() ? "unknown" : probed) + ")";
    }
    task.trimStart = start;
    task.trimEnd = end;
    return "";
}

// `json`: standard output carries the JSON lines only.
ProgressView::Mode ChooseMode(bool quiet, bool json, std::FILE** liveStream) {
    *liveStream = stderr;
    if (quiet) return ProgressView::Mode::Quiet;
    if (isatty(STDERR_FILENO)) return ProgressView::Mode::Live;
    if (!json && isatty(STDOUT_FILENO)) {
        *liveStream = stdout;
        return ProgressView::Mode::Live;
    }
    return ProgressView::Mode::Plain;
}

// "%1"-style placeholders of a language text filled in.
std::string Fill(std::string text, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        if (const std::size_t at = text.find(mark); at != std::string::npos) {
            text.replace(at, mark.size(), values[i]);
        }
    }
    return text;
}

// The language's note on a ringtone longer than phones take, for the summary.
std::string RingtoneNote(const std::string& outputPath, int32_t seconds) {
    return Fill(MsgText("RingtoneTooLong"), {Printable(outputPath), std::to_string(seconds)});
}

// The summary goes to `out` (standard output, or standard error when standard
// output carries JSON lines); errors always to standard error.
void PrintSummary(const std::vector<std::unique_ptr<CliTask>>& tasks, engine::BatchStep step,
                  const std::string& outputFolder, const ProfileRecord& profile, bool interrupted,
                  bool quiet, std::FILE* out) {
    auto count = [&tasks](CliTask::State state) {
        return std::count_if(tasks.begin(), tasks.end(),
                             [state](const auto& task) { return task->state == state; });
    };
    const auto converted = count(CliTask::State::kConverted);
    const auto skipped = count(CliTask::State::kSkipped);
    const auto failed = count(CliTask::State::kFailed);
    const auto notConverted = count(CliTask::State::kNotStarted) + count(CliTask::State::kStopped);
    const auto endedEarly = std::count_if(
        tasks.begin(), tasks.end(), [](const auto& task) { return !task->endedEarly.empty(); });
    if (!quiet) {
        if (interrupted) {
            std::fprintf(out, "Stopped.\n");
        } else if (step == engine::BatchStep::kFailedToStart) {
            std::fprintf(out, "%s\n", MsgText("ConvertFailed").c_str());
        } else if (converted + skipped == static_cast<std::ptrdiff_t>(tasks.size())) {
            std::fprintf(out, "%s\n", MsgText("ConvertFinished").c_str());
            if (endedEarly > 0) {
                std::fprintf(out,
                             "%td of %zu files ended early: their input ended before its length.\n",
                             endedEarly, tasks.size());
            }
        } else {
            // "complete" only when every file converted (or was done before).
            std::fprintf(out, "%td of %zu files could not be converted.\n",
                         static_cast<std::ptrdiff_t>(tasks.size()) - converted - skipped,
                         tasks.size());
        }
        if (skipped > 0) {
            std::fprintf(out, "%s\n",
                         Fill(MsgText("SkippedExisting"),
                              {std::to_string(skipped), std::to_string(tasks.size())})
                             .c_str());
        }
        std::fprintf(out, "Converted %td", converted);
        if (endedEarly > 0) std::fprintf(out, " (%td ended early)", endedEarly);
        std::fprintf(out, ", failed %td, rejected %td", failed, count(CliTask::State::kRejected));
        if (skipped > 0) std::fprintf(out, ", skipped %td", skipped);
        if (notConverted > 0) std::fprintf(out, ", not converted %td", notConverted);
        std::fprintf(out, " (output folder: %s)\n", Printable(outputFolder).c_str());
    }
    for (const auto& task : tasks) {
        const std::string source = Printable(task->sourcePath);
        switch (task->state) {
            case CliTask::State::kConverted:
                // A file that ended early is told as a warning, also when quiet.
                if (!task->endedEarly.empty()) {
                    std::fprintf(stderr, "  converted: %s -> %s, %s\n", source.c_str(),
                                 Printable(task->outputPath).c_str(), task->endedEarly.c_str());
                } else if (!quiet) {
                    std::fprintf(out, "  converted: %s -> %s\n", source.c_str(),
                                 Printable(task->outputPath).c_str());
                    // The encoder's report gave an unprobed task its length.
                    if (const int32_t seconds = engine::OverlongRingtoneSeconds(profile, *task)) {
                        std::fprintf(out, "    note: %s\n",
                                     RingtoneNote(task->outputPath, seconds).c_str());
                    }
                }
                break;
            case CliTask::State::kSkipped:
                if (!quiet) {
                    std::fprintf(out, "  skipped: %s (exists: %s)\n", source.c_str(),
                                 Printable(task->outputPath).c_str());
                }
                break;
            case CliTask::State::kFailed:
                std::fprintf(stderr, "  failed: %s: %s\n", source.c_str(), task->detail.c_str());
                break;
            case CliTask::State::kRejected:
                std::fprintf(stderr, "  rejected: %s: %s\n", source.c_str(), task->detail.c_str());
                break;
            case CliTask::State::kStopped:
                if (!quiet) {
                    std::fprintf(out, "  stopped: %s (unfinished output deleted)\n",
                                 source.c_str());
                }
                break;
            case CliTask::State::kNotStarted:
                if (!quiet) std::fprintf(out, "  not converted: %s\n", source.c_str());
                break;
        }
    }
    std::fflush(out);
}

// Converts the files with `profile` into `outputFolder`; returns the exit code.
int ConvertFiles(const CliOptions& options, const std::vector<InputFile>& inputs,
                 const ProfileRecord& profile, const std::string& outputFolder) {
    engine::ConversionJob job;
    StopSignal stopSignal([&job] { job.stopRequested = true; });
    auto interrupted = [&stopSignal] { return stopSignal.Interrupted(); };
    WriteLogLine((std::string("--------------------- Start ") + kProgram + " " + QUILLON_VERSION +
                  " --------------------")
                     .c_str());

    std::vector<std::unique_ptr<CliTask>> tasks;
    std::vector<CliTask*> taskPointers;
    // Empty folders and cue sheets that cannot be used.
    std::vector<std::pair<CliTask*, std::string>> refused;
    // The probe's list: a task's fileIndex points into it. Only a file that
    // became one task is probed, and a file looked into here already is not
    // probed again.
    std::vector<ProbeAhead::Input> probeInputs;
    for (const InputFile& input : inputs) {
        const std::size_t index = probeInputs.size();
        probeInputs.push_back({input.path, std::nullopt, false});
        auto addTask = [&] {
            tasks.push_back(std::make_unique<CliTask>(input.path, index));
            tasks.back()->addedFolder = input.addedFolder;
            return tasks.back().get();
        };
        if (input.emptyFolder) {
            refused.emplace_back(addTask(), "no media files in this folder");
            continue;
        }
        // A cue sheet, or an album file with its sheet inside: a task per track.
        AlbumTracks album = TracksOf(input.path, interrupted);
        if (album.tracks.empty()) {
            CliTask* task = addTask();
            if (album.error.empty()) {
                taskPointers.push_back(task);
                probeInputs.back().known = std::move(album.probe);
                probeInputs.back().needed = true;
            } else {
                refused.emplace_back(task, album.error);
            }
            continue;
        }
        for (engine::CMediaRecord& track : album.tracks) {
            CliTask* task = addTask();
            const std::string addedFolder = task->addedFolder;
            static_cast<engine::CMediaRecord&>(*task) = std::move(track);
            if (task->addedFolder.empty()) task->addedFolder = addedFolder;
            taskPointers.push_back(task);
        }
    }
    if (options.loudness != 0) {
        job.loudness = {options.loudness, options.loudnessAlbum, options.replayGainOnly};
        // Files given one by one make an album with the others of their folder.
        for (CliTask* task : taskPointers) {
            if (options.loudnessAlbum && task->addedFolder.empty() && task->cueSheet.empty()) {
                task->addedFolder = std::filesystem::absolute(task->sourcePath).parent_path();
            }
        }
    }
    std::FILE* liveStream = stderr;
    ProgressView view(ChooseMode(options.quiet, options.json, &liveStream), liveStream);
    std::optional<JsonLineWriter> json;
    if (options.json) json.emplace(stdout);
    // With JSON lines, standard output carries nothing else.
    std::FILE* const textOut = options.json ? stderr : stdout;

    auto reject = [&](CliTask& task, const std::string& detail) {
        task.state = CliTask::State::kRejected;
        task.detail = detail;
        view.PrintLine(stderr,
                       std::string(kProgram) + ": " + Printable(task.sourcePath) + ": " + detail);
        if (json) WriteJsonLine(*json, task, 0);
    };
    SessionSettings session;
    session.naming.keepFolders = options.keepFolders;
    session.naming.pattern = options.namePattern.value_or("");
    session.naming.whenExists =
        options.SkipExisting() ? engine::ExistingOutput::kSkip : engine::ExistingOutput::kAddNumber;
    session.json = json ? &*json : nullptr;
    session.jobs = options.jobs.value_or(engine::DefaultJobCount());
    session.keepCover = !options.noCover;
    session.interrupted = interrupted;
    // The encoder's report at the start of each conversion gives a file's
    // length and tells a file it cannot read, so a file is probed first only
    // when something needs its length before it converts.
    session.inputRejected = [](CliTask&, const std::string& reportText) {
        return ProbeRejection(reportText);
    };
    // A name made from tags needs them before the output is named.
    const bool probeFirst = options.probe || options.trimStart || options.trimEnd ||
                            engine::PatternUsesTags(session.naming.pattern);
    for (auto& [task, why] : refused) reject(*task, why);

    engine::BatchStep step = engine::BatchStep::kCompleted;
    {
        // The probes run ahead on a thread of their own while earlier files convert.
        std::optional<ProbeAhead> prober;
        if (probeFirst) {
            prober.emplace(std::move(probeInputs), interrupted);
            session.admit = [&](CliTask& task) {
                if (task.trackNumber > 0) {
                    // A track's length and tags come from its sheet: only the
                    // trim is checked.
                    engine::ProbeOutcome track;
                    track.result = task.duration;
                    track.lengthUnknown = task.lengthUnknown;
                    track.tags = task.tags;
                    const std::string detail = Judge(task, track, options);
                    if (detail.empty()) return Admission::kAdmitted;
                    reject(task, detail);
                    return Admission::kRejected;
                }
                const auto probed = prober->Result(task.fileIndex);
                if (!probed) return Admission::kUnknown;
                const std::string detail = Judge(task, *probed, options);
                if (detail.empty()) return Admission::kAdmitted;
                reject(task, detail);
                return Admission::kRejected;
            };
        }
        step = RunBatchSession(taskPointers, job, outputFolder, profile, session, view, textOut);
    }
    // Every file has its line: those a stop kept from starting too.
    if (json) {
        for (const auto& task : tasks) {
            if (task->state == CliTask::State::kNotStarted) WriteJsonLine(*json, *task, 0);
        }
    }
    PrintSummary(tasks, step, outputFolder, profile, interrupted(), options.quiet, textOut);

    WriteLogLine(
        (std::string("----------------------- Quit ") + kProgram + " ---------------------------")
            .c_str());
    WriteLogLine("");

    if (interrupted()) return kExitInterrupted;
    // A skipped file was converted before: no failure.
    const bool allConverted = std::all_of(tasks.begin(), tasks.end(), [](const auto& task) {
        return task->state == CliTask::State::kConverted || task->state == CliTask::State::kSkipped;
    });
    if (!allConverted) return kExitSomeFailed;
    const bool anyEndedEarly = std::any_of(
        tasks.begin(), tasks.end(), [](const auto& task) { return !task->endedEarly.empty(); });
    return anyEndedEarly ? kExitEndedEarly : kExitAllConverted;
}

}  // namespace

int RunConverter(const std::vector<std::string>& args) {
    const ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) return UsageError(parsed.error);
    const CliOptions& options = parsed.options;
    if (options.help) {
        std::fputs(UsageText(kProgram).c_str(), stdout);
        return kExitAllConverted;
    }
    if (options.version) {
        std::printf("%s (Quillon Audio Converter) %s\n", kProgram, QUILLON_VERSION);
        return kExitAllConverted;
    }

    InitLanguages("Lang/*.xml");
    if (GetLanguageCount() > 0) SelectLanguage(0);
    for (const auto* trim : {&options.trimStart, &options.trimEnd}) {
        if (*trim && !core::IsTrimTextFormat(**trim)) {
            return UsageError(Printable(**trim) + ": " + MsgText("ErrTimeFormat"));
        }
    }
    if (options.trimStart && options.trimEnd &&
        core::CheckTrimTimes(*options.trimStart, *options.trimEnd) ==
            core::TrimCheck::kGreaterEndTime) {
        return UsageError(*options.trimEnd + ": " + MsgText("GreaterEndTime"));
    }

    const Settings settings = LoadSettings(CIni(ConfigFilePath()));
    const std::string profileFolder = platform::ProgramFolder() + "Profiles/";
    const core::ProfileCatalogue catalogue({profileFolder});
    if (catalogue.Count() == 0) {
        Error("no profiles found in " + Printable(profileFolder));
        return kExitSomeFailed;
    }
    const int defaultIndex = catalogue.DefaultIndex(settings.defProfile);
    if (options.listProfiles) {
        ListProfiles(catalogue, defaultIndex);
        return kExitAllConverted;
    }
    if (options.namePattern) {
        if (const std::string field = engine::UnknownPatternField(*options.namePattern);
            !field.empty()) {
            return UsageError("--name: no such field " + Printable(field) +
                              " (fields: " + engine::PatternFieldsText() + ")");
        }
    }

    int profileIndex = defaultIndex;
    if (options.profile) {
        profileIndex = catalogue.Find(*options.profile);
        if (profileIndex < 0) {
            return UsageError("no profile is named \"" + Printable(*options.profile) +
                              "\" (see --list-profiles)");
        }
    }
    ProfileRecord profile = catalogue.Record(profileIndex);
    if (std::string error = core::ApplyAudioChoices(AudioRequest(options), profile);
        !error.empty()) {
        return UsageError(Printable(error));
    }
    const OutputFolder output = ChooseOutputFolder(options, settings);
    if (!output.error.empty()) return UsageError(output.error);

    std::vector<std::string> paths = options.files;
    if (options.fromList) {
        std::string error;
        const bool fromStdin = *options.fromList == "-";
        std::FILE* list = fromStdin ? stdin : std::fopen(options.fromList->c_str(), "rb");
        if (list == nullptr)
            return UsageError(Printable(*options.fromList) + ": " + std::strerror(errno));
        const bool read = ReadPathList(list, options.nulSeparated, &paths, &error);
        if (!fromStdin) std::fclose(list);
        if (!read) return UsageError(Printable(*options.fromList) + ": " + error);
    }
    const std::vector<InputFile> inputs = engine::ExpandAddedPaths(paths);
    if (inputs.empty()) {
        // An empty list (a machine's empty share of a collection) is no error.
        if (!options.quiet) Error("nothing to convert");
        return kExitAllConverted;
    }
    return ConvertFiles(options, inputs, profile, output.path);
}

}  // namespace cli
