#include "converter/engine/batch/task_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "converter/engine/batch/task_command.h"
#include "converter/engine/batch/task_progress.h"
#include "converter/engine/encoder/encoder_run.h"
#include "converter/engine/encoder/track_span.h"
#include "converter/engine/output/output_folders.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/text/clock_text.h"
#include "platform/directory.h"
#include "platform/long_path.h"
#include "platform/program_folder.h"
#include "scribe/scribe.h"

namespace engine {
namespace {

void Log(const std::string& text) {
    WriteLogLine(text.c_str());
}

// The encoder's words for the user: without the "file:" form in which it was
// handed the source, and naming the output by the name it is meant to get, not
// by the unfinished file.
std::string UserWords(std::string line, const std::string& sourcePath,
                      const std::string& encoderOutputPath, const std::string& outputPath) {
    auto replaceAll = [&line](const std::string& from, const std::string& to) {
        if (from.empty() || from == to) return;
        for (std::size_t at = line.find(from); at != std::string::npos;
             at = line.find(from, at + to.size())) {
            line.replace(at, from.size(), to);
        }
    };
    replaceAll(EncoderPathArgument(sourcePath), sourcePath);
    replaceAll(EncoderPathArgument(encoderOutputPath), outputPath);
    replaceAll(encoderOutputPath, outputPath);
    return line;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The system's reason why a source path cannot be opened at all (a path
// longer than the system takes), or empty. A missing file is left to the
// encoder, whose report names it.
std::string UnopenablePathError(const std::string& path) {
    // A deep path within reach through its folder is not too long.
    struct stat info;
    if (stat(platform::ReachablePath(path).c_str(), &info) == 0 || errno != ENAMETOOLONG) return {};
    return std::strerror(ENAMETOOLONG);
}

// The encoder program is there and may be run (by anyone's command).
bool IsRunnableProgram(const std::string& program) {
    struct stat info;
    return stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(program.c_str(), X_OK) == 0;
}

bool HasContent(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// What the command asked of the input: where it starts and, when limited, how long.
struct TrimOfTask {
    double start = 0;
    std::optional<double> length;
};

TrimOfTask TrimOf(const CMediaRecord& task) {
    TrimOfTask trim;
    if (task.trackNumber > 0) {
        // A cue-sheet track: the command cuts its span (with the trim inside it).
        const TrackCut cut = TrackCutOf(task);
        trim.start = static_cast<double>(cut.startUs) / 1e6;
        if (cut.lengthUs >= 0) trim.length = static_cast<double>(cut.lengthUs) / 1e6;
        return trim;
    }
    // The same test the command makes for its -ss and -t clauses.
    if (task.trimStart != "00:00:00") trim.start = ParseClockText(task.trimStart);
    if (task.trimEnd != task.duration) trim.length = ClipSeconds(task);
    return trim;
}

// The name shown while a task is measured: its source file, or the track's
// title for a track of a cue sheet.
std::string MeasuredName(const CMediaRecord& task) {
    if (task.trackNumber > 0) return task.title;
    return platform::FileNameOf(task.sourcePath);
}

}  // namespace

TaskRun::TaskRun(const ConversionPlan& plan, BatchState& state, int number,
                 ConversionObserver& observer)
    : plan_(plan),
      state_(state),
      number_(number),
      observer_(observer),
      task_(*plan.Task(number)),
      startMs_(NowMs()) {
    Log("Start converting file: [" + task_.sourcePath + "]");
}

TaskRun::~TaskRun() {
    // The task's output name is held for it until it ends (claimed in list
    // order when the runner started it; here when it ran by itself).
    state_.outputNames.Release(number_);
}

bool TaskRun::Fail(TaskStatus status, FailureCause cause, CauseDetail detail) {
    result_.status = status;
    SetCause(cause, std::move(detail));
    ended_ = true;
    return false;
}

// The cause of a failure, and its log line.
void TaskRun::SetCause(FailureCause cause, CauseDetail detail) {
    result_.cause = cause;
    result_.causeDetail = std::move(detail);
    Log(CauseLogLine(result_.cause, result_.causeDetail));
}

void TaskRun::Label() const {
    observer_.ShowFileLabel({TaskActivity::kConverting, platform::FileNameOf(task_.outputPath)});
}

// The output's name: the target, or its "(n)" name when outputs are numbered.
void TaskRun::ClaimName() {
    task_.outputPath = ClaimOutputName(plan_.naming, state_.outputNames, number_, target_);
}

// Removes the unfinished file: the only path a task ever deletes.
void TaskRun::RemoveUnfinished() const {
    const std::string& path = unfinished_.Path();
    if (path.empty()) return;
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        Log("Cannot delete the unfinished output [" + path + "]: " + std::strerror(errno));
    }
}

bool TaskRun::PlanOutput() {
    target_ = OutputTarget(plan_, task_);
    ClaimName();  // names the output for the label and the skip
    // Outputs that existed before the batch are left alone and nothing is
    // converted for them.
    if (SkipsExistingOutput(plan_.naming, task_.outputPath)) {
        Label();
        result_.status = TaskStatus::kDone;
        result_.skipped = true;
        Log("Skipped, the output exists: [" + task_.outputPath + "]");
        ended_ = true;
        return false;
    }
    // A FIFO, device or folder would leave the encoder waiting or failing obscurely.
    if (IsNonRegularFile(task_.sourcePath)) {
        Label();
        result_.inputError = ProbeVerdict::kNotRegularFile;
        return Fail(TaskStatus::kEncoderFailed, FailureCause::kNotRegularFile);
    }
    if (const std::string error = UnopenablePathError(task_.sourcePath); !error.empty()) {
        ClaimName();
        Label();
        return Fail(TaskStatus::kEncoderFailed, FailureCause::kSourceCannotOpen,
                    {.signal = 0, .path = {}, .systemError = error});
    }
    return true;
}

bool TaskRun::MeasureLoudness() {
    // Stop ends the measuring as it ends a conversion.
    const MeasuringContext context{
        plan_.tasks,
        plan_.profile,
        plan_.loudness,
        state_.loudnessBook,
        state_.stop.get_token(),
        [this](const CMediaRecord& measured) {
            observer_.ShowFileLabel({TaskActivity::kMeasuring, MeasuredName(measured)});
        },
        [this](double measuredTotal, double position) {
            ReportTaskProgress(plan_, number_, measuredTotal, position - measuredTotal,
                               NowMs() - startMs_, observer_);
        }};
    loudness_ = PrepareLoudness(context, number_);
    result_.loudnessNote = loudness_.note;
    if (!loudness_.stopped) return true;
    result_.status = TaskStatus::kStopped;
    ended_ = true;
    return false;
}

bool TaskRun::PrepareCommand() {
    FolderError folderError;
    std::string createError;
    if (IsAudioProfile(plan_.profile)) {
        // Beside the output's name, in a folder below the output folder when
        // the naming asks for one.
        const std::string folder = PrepareOutputFolder(OutputFolderPath(plan_), target_,
                                                       state_.cleanedFolders, &folderError);
        if (!folder.empty()) {
            unfinished_ = CreateUnfinishedFile(folder, task_.title,
                                               EncoderOutputExtension(plan_.profile), &createError);
        }
    }
    const std::string& unfinished = unfinished_.Path();
    WriteTrackTags();
    command_ = unfinished.empty() ? BuildEncoderCommand(plan_, task_)
                                  : BuildEncoderCommand(plan_, task_, unfinished, tagFile_.Path());
    InsertOutputWords(command_, loudness_.outputWords);
    if (!loudness_.logLine.empty()) Log(loudness_.logLine);
    ClaimName();
    Log("\n\nRun FFmpeg\n");
    Log(command_.text);
    Label();
    if (command_.text.empty()) {
        // Only audio profiles give a command: there is nothing to run and no output.
        return Fail(TaskStatus::kEncoderFailed, FailureCause::kNotAudioProfile);
    }
    if (!folderError.folder.empty()) {
        return Fail(
            TaskStatus::kEncoderFailed, FailureCause::kCannotCreateFolder,
            {.signal = 0, .path = folderError.folder, .systemError = folderError.systemError});
    }
    if (unfinished.empty()) {
        return Fail(TaskStatus::kEncoderFailed, FailureCause::kOutputFolderRefused,
                    {.signal = 0, .path = {}, .systemError = createError});
    }
    return true;
}

void TaskRun::RunEncoder() {
    sourceWasThere_ = platform::PathExists(task_.sourcePath);
    // What the command asks of the input, before the encoder's report may give
    // an unprobed task its length.
    const TrimOfTask trim = TrimOf(task_);
    trimStart_ = trim.start;
    trimLength_ = trim.length;
    for (;;) {
        watch_.emplace(plan_, number_, observer_, startMs_, loudness_.measuredSeconds);
        EncoderRun run;
        run.args = command_.args;
        run.stop = state_.stop.get_token();
        run.onLine = [this](const std::string& line) {
            watch_->Line(line);
            return EncoderAnswer::kGoOn;
        };
        run.onTick = [this](uint32_t) {
            watch_->Tick();
            return EncoderAnswer::kGoOn;
        };
        const EncoderEnd end = engine::RunEncoder(run);
        if (end.kind == EncoderEndKind::kNotStarted) {
            FailToStart(end.startError);
            return;
        }
        stopped_ = end.kind == EncoderEndKind::kStopped;
        exitCode_ = end.exitCode;
        termSignal_ = end.signal;
        if (stopped_ || (exitCode_ == 0 && HasContent(unfinished_.Path())) ||
            !command_.carriesCover || !watch_->OutputRefused()) {
            return;
        }
        // A cover picture the output's format cannot hold (a GIF for an M4A or
        // FLAC) makes the encoder refuse the whole file: the sound matters more
        // than the picture, so the file is converted again without it.
        Log("Encoder failed with the cover picture (" + watch_->LastMessage() +
            "); converting again without it");
        command_ =
            BuildEncoderCommandWithoutCover(plan_, task_, unfinished_.Path(), tagFile_.Path());
        InsertOutputWords(command_, loudness_.outputWords);
        Log(command_.text);
    }
}

// A track's tags reach the encoder in a file, which has no size limit; when
// none can be written they go as arguments, cut all the same.
void TaskRun::WriteTrackTags() {
    if (task_.trackNumber <= 0) return;
    std::vector<CutTag> cut;
    const MediaTags tags = TagsForEncoder(task_, &cut);
    for (const CutTag& tag : cut) {
        Log("The tag " + tag.key + " of [" + task_.sourcePath + "] track " +
            std::to_string(task_.trackNumber) + " is cut from " + std::to_string(tag.bytes) +
            " to at most " + std::to_string(kMaxTagValueBytes) + " bytes");
    }
    std::string error;
    if (!tagFile_.Write(MetadataFileText(tags), &error)) {
        Log("Cannot write the track's tags to a temporary file (" + error +
            "); they are given as arguments");
    }
}

// An encoder that cannot run at all ends the batch (no task could convert);
// one that runs but could not be started with this task's command (its
// arguments, a passing lack of memory or processes) fails this task alone.
void TaskRun::FailToStart(const std::string& startError) {
    Log(command_.text);
    if (!IsRunnableProgram(command_.program)) {
        Fail(TaskStatus::kFailedToStart, FailureCause::kEncoderCannotStart,
             {.signal = 0, .path = command_.program, .systemError = startError});
        return;
    }
    // The start's words name the program; the user's words name the file.
    std::string reason = startError;
    const std::string named = "cannot run " + command_.program + ": ";
    if (reason.rfind(named, 0) == 0) reason.erase(0, named.size());
    Fail(TaskStatus::kEncoderFailed, FailureCause::kCannotStartForTask,
         {.signal = 0, .path = {}, .systemError = reason});
}

// Why an encoder run that failed ended, when it was not the encoder's own
// doing; kNone when the encoder's own words are all there is.
// `sourceWasThere`: the source existed when the encoder started (a file that
// never existed is the encoder's own "no such file" rejection).
FailureCause TaskRun::OutsideCause(int signal, bool sourceWasThere) const {
    if (signal != 0) return FailureCause::kEncoderKilled;
    if (!IsFolder(OutputFolderPath(plan_))) return FailureCause::kOutputFolderGone;
    if (sourceWasThere && !platform::PathExists(task_.sourcePath)) {
        return FailureCause::kSourceGone;
    }
    return FailureCause::kNone;
}

void TaskRun::CheckResult() {
    if (ended_) return;
    if (stopped_) {
        result_.status = TaskStatus::kStopped;
        return;
    }
    const std::string& unfinished = unfinished_.Path();
    result_.exitCode = exitCode_;
    result_.lastEncoderLine =
        UserWords(watch_->LastMessage(), task_.sourcePath, unfinished, task_.outputPath);
    for (const std::string& line : watch_->Tail()) {
        result_.lastEncoderLines.push_back(
            UserWords(line, task_.sourcePath, unfinished, task_.outputPath));
    }
    result_.inputError = watch_->InputError();
    result_.noAudioStream = watch_->NoAudioStream();
    if (exitCode_ == 0 && HasContent(unfinished)) {
        result_.status = TaskStatus::kDone;
        return;
    }
    result_.status = TaskStatus::kEncoderFailed;
    // What happened around the encoder says more than its last statistics.
    if (const FailureCause cause = OutsideCause(termSignal_, sourceWasThere_);
        cause != FailureCause::kNone) {
        result_.inputError.reset();
        SetCause(cause, {.signal = termSignal_, .path = {}, .systemError = {}});
    }
    Log("Encoder failed: exit code = " + std::to_string(exitCode_) + ", " +
        result_.lastEncoderLine);
    for (const std::string& line : result_.lastEncoderLines) Log("Encoder: " + line);
}

void TaskRun::Publish() {
    if (ended_ || result_.status != TaskStatus::kDone) return;
    const PublishedOutput published = PublishFinishedOutput(
        unfinished_.Path(), target_, plan_.naming, state_.outputNames, number_);
    if (published.skipped) {
        // Another run published this output meanwhile: its file stays.
        result_.skipped = true;
        result_.byAnotherRun = true;
        Log("Converted by another run meanwhile: [" + task_.outputPath + "]");
        return;
    }
    if (published.path.empty()) {
        result_.status = TaskStatus::kEncoderFailed;
        // The encoder had what it needed: a source gone since then is no
        // reason why the file could not get its name.
        const FailureCause cause = OutsideCause(0, false);
        if (cause != FailureCause::kNone) {
            SetCause(cause, {});
        } else {
            SetCause(FailureCause::kCannotNameOutput,
                     {.signal = 0, .path = task_.outputPath, .systemError = published.error});
        }
        return;
    }
    task_.outputPath = published.path;
    Log("Output file: [" + published.path + "]");
    watch_->FlushProgress();
    observer_.FileDone();
    NoteEndedEarly();
}

// A done task whose output is clearly shorter than the input the encoder
// announced: the figures for the user, and a log line.
void TaskRun::NoteEndedEarly() {
    const std::optional<double> reported = watch_->Reported();
    const std::optional<double> written = watch_->Written();
    if (!reported || !written) return;
    double expected = std::max(0.0, *reported - trimStart_);
    if (trimLength_) expected = std::min(expected, std::max(0.0, *trimLength_));
    if (!FallsShort(*written, expected)) return;
    result_.writtenSeconds = *written;
    result_.expectedSeconds = expected;
    auto clock = [](double seconds) {
        return FormatClock(static_cast<uint32_t>(std::clamp(seconds, 0.0, 4e6) * 1000));
    };
    Log("The output ended early (" + clock(*written) + " of " + clock(expected) +
        "): the input ended before the length it announced");
}

TaskResult TaskRun::Finish() {
    if (result_.status != TaskStatus::kDone || result_.skipped) RemoveUnfinished();
    Log("Complete converting file: [" + task_.sourcePath +
        "], Status = " + std::to_string(ToInt(result_.status)) +
        ", Conversion Time = " + FormatClockMs(NowMs() - startMs_));
    observer_.TaskFinished(result_.status);
    return result_;
}

}  // namespace engine
