#include "cli/converter_app.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <system_error>

#include "cli/batch_session.h"
#include "cli/cli_options.h"
#include "cli/input_list.h"
#include "cli/json_lines.h"
#include "cli/output_folder_choice.h"
#include "cli/probe_ahead.h"
#include "cli/progress_view.h"
#include "cli/stop_signal.h"
#include "cli/task_report.h"
#include "cli/terminal_text.h"
#include "converter/core/audio_choices.h"
#include "converter/core/pattern_words.h"
#include "converter/core/profile_catalogue.h"
#include "converter/core/refusal_words.h"
#include "converter/core/settings.h"
#include "converter/core/trim_times.h"
#include "converter/engine/batch/parallel_runner.h"
#include "converter/engine/input/added_file.h"
#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/output/output_naming.h"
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

// Why the probe turned a file away, in the user's words: a missing file is not
// a damaged one. Empty for a verdict that turns no file away.
std::string ProbeRejection(engine::ProbeVerdict verdict) {
    switch (verdict) {
        case engine::ProbeVerdict::kNoSuchFile:
            return "the file does not exist";
        case engine::ProbeVerdict::kNotRegularFile:
            return core::ProbeVerdictWords(verdict);
        case engine::ProbeVerdict::kTimedOut:
            return "reading the file took longer than the time limit of " +
                   std::to_string(engine::kProbeTimeoutMs / 1000) + " seconds";
        case engine::ProbeVerdict::kUnknownFormat:
        case engine::ProbeVerdict::kNoCodecParameters:
            return MsgText("UnknownFormat") + " (" + core::ProbeVerdictWords(verdict) + ")";
        case engine::ProbeVerdict::kLength:
        case engine::ProbeVerdict::kLengthUnknown:
        case engine::ProbeVerdict::kNoAnswer:
        case engine::ProbeVerdict::kStopped:
            break;
    }
    return "";
}

struct AlbumTracks {
    std::vector<engine::CMediaRecord> tracks;   // empty: the file is one task
    std::string error;                          // a cue sheet that cannot be used
    std::optional<engine::ProbeOutcome> probe;  // the file's own probe, when it ran to its end
};

// The tracks of a cue sheet, or of an album file that holds one (only files
// that may hold one are looked into; others are not probed here).
AlbumTracks TracksOf(const std::string& path, std::stop_token stop) {
    AlbumTracks album;
    const bool cue = engine::IsCueSheetPath(path);
    if (!cue && !engine::MayHoldEmbeddedSheetByName(path)) return album;
    engine::AddedFile added = engine::ExamineAddedFile(path, std::move(stop));
    album.tracks = std::move(added.tracks);
    if (!cue && !added.probe.Stopped()) album.probe = std::move(added.probe);
    if (cue && album.tracks.empty() && !added.probe.Stopped()) {
        album.error =
            added.refusal ? core::CueRefusalWords(*added.refusal) : "the cue sheet holds no track";
    }
    return album;
}

// Why a probed file cannot become a task with the asked trim; empty when it
// can, and then the task has its duration and trim times.
std::string Judge(CliTask& cliTask, const engine::ProbeOutcome& probe, const CliOptions& options) {
    if (engine::RejectsFile(probe.verdict)) return ProbeRejection(probe.verdict);
    const std::string& probed = probe.length;
    engine::CMediaRecord& task = cliTask.record;
    task.tags = probe.tags;
    task.duration = probed;
    task.trimStart = "00:00:00";
    task.trimEnd = probed;
    task.lengthUnknown = probe.LengthUnknown();
    if (!options.trimStart && !options.trimEnd) return "";

    const std::string start = options.trimStart.value_or("00:00:00");
    const std::string end = options.trimEnd.value_or(probed);
    if (probe.LengthUnknown()) {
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

// Converts the files with `profile` into `output`; returns the exit code.
int ConvertFiles(const CliOptions& options, const std::vector<InputFile>& inputs,
                 const ProfileRecord& profile, const OutputFolder& output) {
    const std::string& outputFolder = output.path;
    // A signal stops the batch and every probe of the files.
    StopSignal stopSignal;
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
            tasks.back()->record.addedFolder = input.addedFolder;
            return tasks.back().get();
        };
        if (input.emptyFolder) {
            refused.emplace_back(addTask(), "no media files in this folder");
            continue;
        }
        if (input.unreadableError != 0) {
            refused.emplace_back(
                addTask(), std::string("cannot be read: ") + std::strerror(input.unreadableError));
            continue;
        }
        // A cue sheet, or an album file with its sheet inside: a task per track.
        AlbumTracks album = TracksOf(input.path, stopSignal.Token());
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
            const std::string addedFolder = task->record.addedFolder;
            task->record = std::move(track);
            if (task->record.addedFolder.empty()) task->record.addedFolder = addedFolder;
            taskPointers.push_back(task);
        }
    }
    engine::LoudnessOptions loudness;
    if (options.loudness != 0) {
        loudness = {options.loudness, options.loudnessAlbum, options.replayGainOnly};
        // Files given one by one make an album with the others of their folder.
        for (CliTask* task : taskPointers) {
            engine::CMediaRecord& record = task->record;
            if (options.loudnessAlbum && record.addedFolder.empty() && record.cueSheet.empty()) {
                record.addedFolder = std::filesystem::absolute(record.sourcePath).parent_path();
            }
        }
    }
    std::FILE* liveStream = stderr;
    ProgressView view(ChooseMode(options.quiet, options.json, &liveStream), liveStream);
    std::optional<JsonLineWriter> json;
    if (options.json) json.emplace(stdout);
    // With JSON lines, standard output carries nothing else.
    std::FILE* const textOut = options.json ? stderr : stdout;

    // What became of each file, told in the summary; a file refused before
    // the batch has its outcome here at once.
    std::map<const CliTask*, engine::TaskOutcome> outcomes;
    auto reject = [&](CliTask& task, const std::string& detail) {
        view.PrintLine(stderr, std::string(kProgram) + ": " + Printable(task.record.sourcePath) +
                                   ": " + detail);
        const engine::TaskOutcome rejected = engine::RejectedOutcome(0, detail);
        if (json) WriteJsonLine(*json, task.record.sourcePath, rejected, 0);
        return rejected;
    };
    SessionSettings session;
    session.naming.keepFolders = options.keepFolders;
    session.naming.pattern = options.namePattern.value_or("");
    session.naming.whenExists =
        options.SkipExisting() ? engine::ExistingOutput::kSkip : engine::ExistingOutput::kAddNumber;
    if (const std::optional<int> lease = options.LeaseSeconds()) session.claimLeaseSeconds = *lease;
    session.json = json ? &*json : nullptr;
    session.jobs = options.jobs.value_or(engine::DefaultJobCount());
    session.keepCover = !options.noCover;
    session.interrupted = interrupted;
    session.stop = stopSignal.Token();
    session.loudness = loudness;
    // The encoder's report at the start of each conversion gives a file's
    // length and tells a file it cannot read, so a file is probed first only
    // when something needs its length before it converts.
    session.inputRejected = [](CliTask&, engine::ProbeVerdict reportVerdict) {
        return ProbeRejection(reportVerdict);
    };
    // A name made from tags needs them before the output is named.
    const bool probeFirst = options.probe || options.trimStart || options.trimEnd ||
                            engine::PatternUsesTags(session.naming.pattern);
    for (auto& [task, why] : refused) outcomes[task] = reject(*task, why);

    engine::BatchStep step = engine::BatchStep::kCompleted;
    {
        // The probes run ahead on a thread of their own while earlier files convert.
        std::optional<ProbeAhead> prober;
        if (probeFirst) {
            prober.emplace(std::move(probeInputs), stopSignal.Token());
            session.admit = [&](CliTask& task) {
                auto admission = [&](const std::string& detail) {
                    if (detail.empty()) return engine::TaskAdmission::Convert();
                    return engine::TaskAdmission::Reject(reject(task, detail).rejection);
                };
                if (task.record.trackNumber > 0) {
                    // A track's length and tags come from its sheet: only the
                    // trim is checked.
                    engine::ProbeOutcome track;
                    track.verdict = task.record.lengthUnknown ? engine::ProbeVerdict::kLengthUnknown
                                                              : engine::ProbeVerdict::kLength;
                    track.length = task.record.duration;
                    track.tags = task.record.tags;
                    return admission(Judge(task, track, options));
                }
                const auto probed = prober->Result(task.fileIndex);
                if (!probed) return engine::TaskAdmission::Stop();
                return admission(Judge(task, *probed, options));
            };
        }
        SessionEnd end =
            RunBatchSession(taskPointers, outputFolder, profile, session, view, textOut);
        step = end.step;
        for (std::size_t i = 0; i < taskPointers.size(); ++i) {
            outcomes[taskPointers[i]] = std::move(end.outcomes[i]);
        }
    }
    std::vector<FileOutcome> files;
    for (const auto& task : tasks) files.push_back({task->record.sourcePath, outcomes[task.get()]});
    // Every file has its line: those a stop kept from starting too.
    if (json) {
        for (const FileOutcome& file : files) {
            if (file.outcome.kind == engine::OutcomeKind::kNotStarted) {
                WriteJsonLine(*json, file.source, file.outcome, 0);
            }
        }
    }
    PrintSummary(files, step, {outputFolder, output.created}, interrupted(), options.quiet,
                 textOut);

    WriteLogLine(
        (std::string("----------------------- Quit ") + kProgram + " ---------------------------")
            .c_str());
    WriteLogLine("");

    if (interrupted()) return kExitInterrupted;
    // A skipped file was converted before: no failure.
    const bool allConverted = std::all_of(files.begin(), files.end(), [](const auto& file) {
        return file.outcome.Converted() || file.outcome.kind == engine::OutcomeKind::kSkipped ||
               file.outcome.kind == engine::OutcomeKind::kConvertedByAnotherRun;
    });
    if (!allConverted) return kExitSomeFailed;
    const bool anyEndedEarly = std::any_of(files.begin(), files.end(), [](const auto& file) {
        return file.outcome.kind == engine::OutcomeKind::kEndedEarly;
    });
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
        if (const engine::PatternFault fault = engine::CheckNamePattern(*options.namePattern);
            fault.kind != engine::PatternFault::Kind::kNone) {
            return UsageError("--name: " + Printable(core::PatternFaultWords(fault)));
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
    OutputFolder output = ChooseOutputFolder(options, settings);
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
    MakeOutputFolder(output);
    if (!output.error.empty()) return UsageError(output.error);
    return ConvertFiles(options, inputs, profile, output);
}

}  // namespace cli
