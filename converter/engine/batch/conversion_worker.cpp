#include "converter/engine/batch/conversion_worker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/encoder/track_span.h"
#include "converter/engine/loudness/loudness_pass.h"
#include "converter/engine/output/output_folders.h"
#include "converter/engine/output/unfinished_output.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/text/clock_text.h"
#include "lingo/lingo.h"
#include "platform/child_process.h"
#include "platform/directory.h"
#include "platform/program_folder.h"
#include "scribe/scribe.h"

namespace engine {
namespace {

// How long a read waits before the worker looks at the stop flag again.
constexpr int kStopPollMs = 100;
// Progress updates are handed on at most this often; the newest position is kept
// and handed on at the end, so the last one is never lost.
constexpr uint32_t kProgressIntervalMs = 200;

constexpr const char* kNoStreamNotice = "The input media does not contain audio stream!";
constexpr const char* kNoStreamCaption = "Notic";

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

bool HasContent(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Reads the encoder's lines: progress, the no-stream notice, the last message.
class OutputWatcher {
public:
    OutputWatcher(ConversionJob& job, int number, ConversionObserver& observer, uint32_t startMs)
        : job_(job),
          number_(number),
          observer_(observer),
          startMs_(startMs),
          report_(
              EncoderPathArgument(job.tasks[static_cast<std::size_t>(number - 1)]->sourcePath)) {}

    void Chunk(std::string_view chunk) {
        for (const std::string& line : splitter_.Feed(chunk)) Line(line);
        if (pending_ && NowMs() - lastReportMs_ >= kProgressIntervalMs) FlushProgress();
    }

    void End() {
        if (auto rest = splitter_.Finish()) Line(*rest);
    }

    // Seconds of measuring that came before this conversion (even loudness).
    void CountAfterMeasuring(double seconds) { measuredSeconds_ = seconds; }

    void FlushProgress() {
        if (!pending_) return;
        const uint32_t now = NowMs();
        ReportPassProgress(job_, number_, measuredSeconds_, *pending_, now - startMs_, observer_);
        lastReportMs_ = now;
        pending_.reset();
    }

    bool NoAudioStream() const { return noAudioStream_; }

    const std::string& LastMessage() const {
        return lastMessage_.empty() ? previousMessage_ : lastMessage_;
    }

    // The last message lines and the last progress line, oldest first.
    std::vector<std::string> Tail() const {
        std::vector<std::string> lines(tail_.begin(), tail_.end());
        if (!lastProgressLine_.empty()) lines.push_back(lastProgressLine_);
        return lines;
    }

    // How far the encoder got, in seconds of output; nothing when it never said.
    std::optional<double> Written() const { return written_; }
    // The input's length as the encoder reported it at the start.
    std::optional<double> Reported() const { return report_.DurationSeconds(); }

    // The probe's verdict when the encoder's report said it cannot read the
    // input before it gave any duration; nothing otherwise.
    std::optional<ProbeVerdict> InputError() const {
        if (!RejectsFile(report_.Verdict())) return std::nullopt;
        return report_.Verdict();
    }

    // The encoder could not begin the output file: its format refused a
    // stream it was given (a picture it cannot hold), before any sound.
    bool OutputRefused() const { return outputRefused_; }

private:
    // The encoder's report on its input comes first in its output, as for a
    // probe: its duration gives an unprobed task its length.
    void ReadReport(const std::string& line) {
        if (!report_.FeedLine(line)) return;
        reportRead_ = true;
        const std::string duration = report_.Length();
        CMediaRecord& task = *job_.tasks[static_cast<std::size_t>(number_ - 1)];
        if (!task.duration.empty() || report_.Verdict() != ProbeVerdict::kLength) return;
        task.duration = duration;
        if (task.trimEnd.empty()) task.trimEnd = duration;
    }

    void Line(const std::string& line) {
        if (!reportRead_) ReadReport(line);
        if (line.find("time=") != std::string::npos) {
            if (auto position = ParseTimeField(line)) {
                pending_ = *position;
                written_ = std::max(written_.value_or(0), *position);
            }
            lastProgressLine_ = line;
            return;
        }
        if (line.starts_with("Could not write header")) outputRefused_ = true;
        tail_.push_back(line);
        if (tail_.size() > kEncoderTailLines) tail_.pop_front();
        if (line.find(kNoStreamText) != std::string::npos && !noticeShown_) {
            noticeShown_ = true;
            noAudioStream_ = true;
            observer_.ShowNoStreamNotice(kNoStreamNotice, kNoStreamCaption);
        }
        // "Conversion failed!" says less than the line before it.
        if (line == "Conversion failed!") {
            previousMessage_ = lastMessage_;
            lastMessage_.clear();
            return;
        }
        lastMessage_ = line;
    }

    ConversionJob& job_;
    const int number_;
    ConversionObserver& observer_;
    const uint32_t startMs_;
    EncoderLineSplitter splitter_;
    ProbeReportScanner report_;
    bool reportRead_ = false;
    std::optional<double> pending_;
    double measuredSeconds_ = 0;
    uint32_t lastReportMs_ = NowMs() - kProgressIntervalMs;
    bool noticeShown_ = false;
    bool outputRefused_ = false;
    bool noAudioStream_ = false;
    std::string lastMessage_;
    std::string previousMessage_;
    std::deque<std::string> tail_;
    std::string lastProgressLine_;
    std::optional<double> written_;
};

// Why an encoder run that failed ended, when it was not the encoder's own
// doing; empty when the encoder's own words are all there is.
// `sourceWasThere`: the source existed when the encoder started (a file that
// never existed is the encoder's own "no such file" rejection).
std::string OutsideCause(int signal, const ConversionJob& job, const CMediaRecord& task,
                         bool sourceWasThere) {
    if (signal != 0) return std::string(kCauseSignal) + std::to_string(signal);
    if (!IsFolder(OutputFolderPath(job))) return std::string(kCauseOutputFolderGone);
    if (sourceWasThere && !platform::PathExists(task.sourcePath)) {
        return std::string(kCauseSourceGone);
    }
    return {};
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

// A done task whose output is clearly shorter than the input the encoder
// announced: the figures for the user, and a log line.
void NoteEndedEarly(const OutputWatcher& watcher, const TrimOfTask& trim, TaskResult& result) {
    const std::optional<double> reported = watcher.Reported();
    const std::optional<double> written = watcher.Written();
    if (!reported || !written) return;
    double expected = std::max(0.0, *reported - trim.start);
    if (trim.length) expected = std::min(expected, std::max(0.0, *trim.length));
    if (!FallsShort(*written, expected)) return;
    result.writtenSeconds = *written;
    result.expectedSeconds = expected;
    Log("The output " + EndedEarlyText(result) +
        ": the input ended before the length it announced");
}

std::string CompleteLine(const CMediaRecord& task, TaskStatus status, uint32_t startMs) {
    return "Complete converting file: [" + task.sourcePath +
           "], Status = " + std::to_string(ToInt(status)) +
           ", Conversion Time = " + FormatClockMs(NowMs() - startMs);
}

TaskResult Finish(ConversionObserver& observer, TaskResult result) {
    observer.TaskFinished(result.status);
    return result;
}

}  // namespace

bool FallsShort(double written, double expected) {
    return expected - written > std::max(1.0, expected / 100);
}

std::string EndedEarlyText(const TaskResult& result) {
    if (!result.EndedEarly()) return {};
    auto clock = [](double seconds) {
        return FormatClock(static_cast<uint32_t>(std::clamp(seconds, 0.0, 4e6) * 1000));
    };
    return "ended early (" + clock(result.writtenSeconds) + " of " + clock(result.expectedSeconds) +
           ")";
}

ProgressFigures ComputeProgress(int32_t clipSeconds, double position, uint32_t elapsedMs,
                                int current, int count) {
    ProgressFigures figures;
    double filePart = 0;  // the current task's percentage, for the batch figure
    std::string remainingText = "--:--:--";
    // A position that is no number, or one so small that the clip is an infinite
    // multiple of it while nothing has elapsed (0 x inf), tells nothing: such
    // figures count as 0 (a NaN must never reach an integer cast).
    if (std::isnan(position)) position = 0;
    if (clipSeconds > 0) {
        double remaining = 0;
        if (position > 0) remaining = elapsedMs * (clipSeconds / position) - elapsedMs;
        if (std::isnan(remaining)) remaining = 0;
        remaining = std::clamp(std::trunc(remaining), 0.0, 4294967295.0);
        figures.remainingMs = static_cast<int64_t>(remaining);
        remainingText = FormatClock(static_cast<uint32_t>(figures.remainingMs));
        // Multiplied first: 29 / 100 * 100 would be 28.999...
        const double percent = std::clamp(std::trunc(position * 100 / clipSeconds), 0.0, 100000.0);
        figures.filePercent = static_cast<int>(percent);
        // A file longer than its probed length (VBR without a header, a wrong
        // container length) counts no more than its own whole share.
        filePart = std::min(figures.filePercent, 100);
    }
    figures.timeText =
        "Elapsed time: " + FormatClock(elapsedMs) + " / Remaining time: " + remainingText;
    if (count > 0) {
        // (file % / 100 + current - 1) * 100 / count, in whole percentages so that
        // no decimal fraction rounds a figure down (29 % is not 28.999...).
        figures.batchPercent =
            static_cast<int>(std::trunc((filePart + (current - 1) * 100.0) / count));
    }
    return figures;
}

void ReportProgress(const ConversionJob& job, double position, uint32_t elapsedMs,
                    ConversionObserver& observer) {
    ReportProgressAt(job, job.current, position, elapsedMs, observer);
}

void ReportProgressAt(const ConversionJob& job, int number, double position, uint32_t elapsedMs,
                      ConversionObserver& observer) {
    if (number < 1 || number > static_cast<int>(job.tasks.size())) return;
    const CMediaRecord* task = job.tasks[static_cast<std::size_t>(number - 1)];
    const ProgressFigures figures = ComputeProgress(KnownClipSeconds(*task), position, elapsedMs,
                                                    number, static_cast<int>(job.tasks.size()));
    observer.ShowProgress(figures.timeText, figures.filePercent, figures.batchPercent);
}

TaskResult ConvertTask(ConversionJob& job, ConversionObserver& observer) {
    return ConvertTaskAt(job, job.current, observer);
}

TaskResult ConvertTaskAt(ConversionJob& job, int number, ConversionObserver& observer) {
    const uint32_t startMs = NowMs();
    TaskResult result;
    if (number < 1 || number > static_cast<int>(job.tasks.size())) {
        Log("No task number " + std::to_string(number) + " in this batch");
        return Finish(observer, result);
    }
    CMediaRecord* task = job.tasks[static_cast<std::size_t>(number - 1)];
    Log("Start converting file: [" + task->sourcePath + "]");
    // The task's output name is held for it until it ends (claimed in list
    // order when it was started by a runner; here when it runs by itself).
    struct ClaimRelease {
        OutputNameClaims& names;
        int number;
        ~ClaimRelease() { names.Release(number); }
    } claimRelease{job.outputNames, number};
    // A failure found before the encoder runs: logged, and told in the user's words.
    auto failEarly = [&](TaskStatus status, const std::string& cause) {
        result.status = status;
        result.cause = cause;
        Log(cause);
        Log(CompleteLine(*task, result.status, startMs));
        return Finish(observer, result);
    };

    auto label = [&] {
        observer.ShowFileLabel(std::string(GetLanguageText("DlgConverting", "CreatingFile")) + " " +
                               platform::FileNameOf(task->outputPath));
    };
    const std::string target = OutputTarget(job, *task);
    // The output's name: the target, or its "(n)" name when outputs are numbered.
    auto claimName = [&] { task->outputPath = ClaimOutputName(job, number, target); };
    // Existing outputs are left alone and nothing is converted for them.
    if (SkipsExistingOutput(job, target)) {
        task->outputPath = target;
        label();
        result.status = TaskStatus::kDone;
        result.skipped = true;
        Log("Skipped, the output exists: [" + target + "]");
        Log(CompleteLine(*task, result.status, startMs));
        return Finish(observer, result);
    }

    // A FIFO, device or folder would leave the encoder waiting or failing obscurely.
    if (IsNonRegularFile(task->sourcePath)) {
        claimName();  // names the output for the label
        label();
        result.inputError = ProbeVerdict::kNotRegularFile;
        return failEarly(TaskStatus::kEncoderFailed, "not a regular file");
    }

    // Even loudness measures first; Stop ends that pass as it ends a conversion.
    const LoudnessStep loudness = PrepareLoudness(job, number, observer, startMs);
    if (loudness.stopped) {
        result.status = TaskStatus::kStopped;
        Log(CompleteLine(*task, result.status, startMs));
        return Finish(observer, result);
    }

    // Held (with its lock) until the file is published or removed.
    UnfinishedFile unfinishedFile;
    std::string createError;
    if (IsAudioProfile(job.profile)) {
        // Beside the output's name, in a folder below the output folder when
        // the naming asks for one.
        const std::string folder = PrepareOutputFolder(job, target, &createError);
        if (!folder.empty()) {
            unfinishedFile = CreateUnfinishedFile(
                folder, task->title, EncoderOutputExtension(job.profile), &createError);
        }
    }
    const std::string unfinished = unfinishedFile.Path();
    EncoderCommand command = unfinished.empty() ? BuildEncoderCommand(job, *task)
                                                : BuildEncoderCommand(job, *task, unfinished);
    InsertOutputWords(command, loudness.outputWords);
    if (!loudness.logLine.empty()) Log(loudness.logLine);
    claimName();
    Log("\n\nRun FFmpeg\n");
    Log(command.text);
    label();

    if (command.text.empty()) {
        // Only audio profiles give a command: there is nothing to run and no output.
        return failEarly(TaskStatus::kEncoderFailed, std::string(kCauseNotAudioProfile));
    }
    if (unfinished.empty()) {
        return failEarly(TaskStatus::kEncoderFailed,
                         "cannot create a file in the output folder: " + createError);
    }
    // Removes the unfinished file: the only path this task ever deletes.
    auto removeUnfinished = [&] {
        if (unlink(unfinished.c_str()) != 0 && errno != ENOENT) {
            Log("Cannot delete the unfinished output [" + unfinished +
                "]: " + std::strerror(errno));
        }
    };

    const bool sourceWasThere = platform::PathExists(task->sourcePath);
    const TrimOfTask trim = TrimOf(*task);
    std::optional<OutputWatcher> watcher;
    int termSignal = 0;
    bool stopped = false;
    int exitCode = -1;
    for (;;) {
        platform::ChildProcess encoder;
        std::string startError;
        if (!encoder.Start(command.program, command.args, &startError)) {
            Log(command.text);
            removeUnfinished();
            return failEarly(
                TaskStatus::kFailedToStart,
                "the encoder cannot be started (" + command.program + ": " + startError + ")");
        }
        encoder.CloseInput();  // never written; a prompt on it would read its end at once

        watcher.emplace(job, number, observer, startMs);
        watcher->CountAfterMeasuring(loudness.measuredSeconds);
        char buffer[1024];
        for (;;) {
            if (job.stopRequested) {
                stopped = true;
                break;
            }
            const long count = encoder.Read(buffer, sizeof buffer, kStopPollMs);
            if (count == platform::ChildProcess::kTimeout) continue;
            if (count <= 0) break;  // the output ended (or cannot be read any more)
            watcher->Chunk(std::string_view(buffer, static_cast<std::size_t>(count)));
        }
        if (!stopped) {
            watcher->End();
            // The output has ended; the encoder exits right after. Wait for its exit
            // code, still honouring a stop should it linger.
            while (!encoder.TryWait()) {
                if (job.stopRequested) {
                    stopped = true;
                    break;
                }
                // The exit follows the end of the output within a millisecond or
                // so: short naps keep that wait from adding up over a batch.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // A stop ends the encoder and everything it started; after a normal exit
        // the child process has already ended what it left in its group.
        encoder.Terminate();
        exitCode = encoder.Wait();
        termSignal = encoder.TermSignal();
        if (stopped || (exitCode == 0 && HasContent(unfinished)) || !command.carriesCover ||
            !watcher->OutputRefused()) {
            break;
        }
        // A cover picture the output's format cannot hold (a GIF for an M4A or
        // FLAC) makes the encoder refuse the whole file: the sound matters more
        // than the picture, so the file is converted again without it.
        Log("Encoder failed with the cover picture (" + watcher->LastMessage() +
            "); converting again without it");
        command = BuildEncoderCommandWithoutCover(job, *task, unfinished);
        InsertOutputWords(command, loudness.outputWords);
        Log(command.text);
    }

    if (stopped) {
        result.status = TaskStatus::kStopped;
    } else {
        result.exitCode = exitCode;
        result.lastEncoderLine =
            UserWords(watcher->LastMessage(), task->sourcePath, unfinished, task->outputPath);
        for (const std::string& line : watcher->Tail()) {
            result.lastEncoderLines.push_back(
                UserWords(line, task->sourcePath, unfinished, task->outputPath));
        }
        result.inputError = watcher->InputError();
        result.noAudioStream = watcher->NoAudioStream();
        result.status = exitCode == 0 && HasContent(unfinished) ? TaskStatus::kDone
                                                                : TaskStatus::kEncoderFailed;
    }

    if (result.status == TaskStatus::kDone) {
        std::string moveError;
        // The planned name, or the next free "(n)" one if it was taken meanwhile.
        std::string finalPath;
        if (job.naming.whenExists == ExistingOutput::kSkip) {
            // Another run may have published this output meanwhile: its file stays.
            const int error = PublishOutputAt(unfinished, target);
            if (error == 0) {
                finalPath = target;
            } else if (error == EEXIST) {
                result.skipped = true;
                task->outputPath = target;
                Log("Skipped, the output appeared meanwhile: [" + target + "]");
            } else {
                moveError = std::strerror(error);
            }
        } else {
            finalPath = PublishOutput(unfinished, job.outputNames.NameToPublish(number, target),
                                      &moveError);
        }
        if (result.skipped) {
            // Done: nothing of ours is published.
        } else if (finalPath.empty()) {
            result.status = TaskStatus::kEncoderFailed;
            // The encoder had what it needed: a source gone since then is no
            // reason why the file could not get its name.
            result.cause = OutsideCause(0, job, *task, false);
            if (result.cause.empty()) {
                result.cause = "cannot give the converted file its name " + task->outputPath +
                               ": " + moveError;
            }
            Log(result.cause);
        } else {
            task->outputPath = finalPath;
            Log("Output file: [" + finalPath + "]");
            watcher->FlushProgress();
            observer.FileDone();
            NoteEndedEarly(*watcher, trim, result);
        }
    } else if (result.status == TaskStatus::kEncoderFailed) {
        // What happened around the encoder says more than its last statistics.
        result.cause = OutsideCause(termSignal, job, *task, sourceWasThere);
        if (!result.cause.empty()) {
            result.inputError.reset();
            Log(result.cause);
        }
        Log("Encoder failed: exit code = " + std::to_string(exitCode) + ", " +
            result.lastEncoderLine);
        for (const std::string& line : result.lastEncoderLines) Log("Encoder: " + line);
    }
    if (result.status != TaskStatus::kDone || result.skipped) removeUnfinished();
    Log(CompleteLine(*task, result.status, startMs));
    return Finish(observer, result);
}

}  // namespace engine
