#include "converter/engine/loudness/loudness_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "converter/engine/batch/conversion_worker.h"
#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/encoder/track_span.h"
#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/clock_text.h"
#include "lingo/lingo.h"
#include "platform/child_process.h"
#include "platform/program_folder.h"
#include "presetlib/record_text.h"
#include "scribe/scribe.h"

namespace engine {
namespace {

constexpr int kStopPollMs = 100;
constexpr uint32_t kProgressIntervalMs = 200;

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

CMediaRecord& TaskOf(const ConversionJob& job, int number) {
    return *job.tasks[static_cast<std::size_t>(number - 1)];
}

// The name shown while a task is measured: its source file, or the track's
// title for a track of a cue sheet.
std::string MeasuredName(const CMediaRecord& task) {
    if (task.trackNumber > 0) return task.title;
    return platform::FileNameOf(task.sourcePath);
}

// The tasks measured for `number`: itself, or every task of its album.
std::vector<int> MeasuredTasks(const ConversionJob& job, int number) {
    const std::string album = job.loudness.perAlbum ? AlbumKeyOf(TaskOf(job, number)) : "";
    if (album.empty()) return {number};
    std::vector<int> members;
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        if (AlbumKeyOf(*job.tasks[i]) == album) members.push_back(static_cast<int>(i) + 1);
    }
    return members;
}

struct MeasureRun {
    bool stopped = false;
    std::optional<LoudnessMeasure> measure;
};

// One measuring run of the scanner over task `which`, reporting progress as
// part of task `number` from `offset` seconds on.
// `gainFilter` (may be empty) is applied before the scanner; `report` false
// keeps the label and the file bar as they are.
MeasureRun Measure(ConversionJob& job, int number, int which, double offset, double measuredTotal,
                   ConversionObserver& observer, uint32_t startMs,
                   const std::string& gainFilter = {}, bool report = true) {
    MeasureRun run;
    const CMediaRecord& task = TaskOf(job, which);
    if (report) {
        observer.ShowFileLabel(std::string(GetLanguageText("DlgConverting", "MeasuringFile")) +
                               " " + MeasuredName(task));
    }
    platform::ChildProcess scanner;
    std::string error;
    const std::vector<std::string> args = MeasureArgs(job, task, gainFilter);
    if (!scanner.Start(platform::ProgramFolder() + "codecs/coder", args, &error)) {
        WriteLogLine(
            ("Cannot measure the loudness of [" + task.sourcePath + "]: " + error).c_str());
        return run;
    }
    scanner.CloseInput();
    EncoderLineSplitter splitter;
    LoudnessSummaryScanner summary;
    double position = 0;
    uint32_t lastReport = NowMs() - kProgressIntervalMs;
    int sampleRate = 0;
    auto line = [&](const std::string& text) {
        // The input's stream line comes first; the output's follows it.
        if (sampleRate == 0) sampleRate = SampleRateOfStreamLine(text);
        if (text.find("time=") != std::string::npos) {
            if (auto at = ParseTimeField(text)) position = std::max(position, *at);
            return;
        }
        summary.FeedLine(text);
    };
    char buffer[1024];
    for (;;) {
        if (job.stopRequested) {
            run.stopped = true;
            break;
        }
        const long count = scanner.Read(buffer, sizeof buffer, kStopPollMs);
        if (count == platform::ChildProcess::kTimeout) continue;
        if (count <= 0) break;
        for (const std::string& text :
             splitter.Feed(std::string_view(buffer, static_cast<std::size_t>(count)))) {
            line(text);
        }
        if (report && NowMs() - lastReport >= kProgressIntervalMs) {
            lastReport = NowMs();
            // Measuring comes first in the task's length: position offset + position.
            ReportPassProgress(job, number, measuredTotal, offset + position - measuredTotal,
                               lastReport - startMs, observer);
        }
    }
    if (auto rest = splitter.Finish()) line(*rest);
    scanner.Terminate();
    const int exitCode = scanner.Wait();
    if (run.stopped || exitCode != 0) return run;
    run.measure = summary.Result();
    if (run.measure) {
        const int32_t clip = KnownClipSeconds(task);
        run.measure->seconds = position > 0 ? position : std::max(clip, 0);
        run.measure->sampleRate = sampleRate;
    }
    return run;
}

std::string MeasureLog(const CMediaRecord& task, const LoudnessMeasure& measure) {
    return "Loudness of [" + task.sourcePath + "]" +
           (task.trackNumber > 0 ? " track " + std::to_string(task.trackNumber) : "") + ": " +
           Decimal(measure.integrated) + " LUFS, range " + Decimal(measure.range) +
           " LU, true peak " + Decimal(measure.truePeak) + " dBTP";
}

}  // namespace

std::string AlbumKeyOf(const CMediaRecord& task) {
    if (!task.addedFolder.empty()) return "folder:" + task.addedFolder;
    if (!task.cueSheet.empty()) return "cue:" + task.cueSheet;
    return {};
}

std::vector<std::string> MeasureArgs(const ConversionJob& job, const CMediaRecord& task,
                                     const std::string& gainFilter) {
    std::vector<std::string> args = {"-nostdin", "-i", EncoderPathArgument(task.sourcePath), "-vn"};
    const CutWords cut = TaskCutWords(task);
    args.insert(args.end(), cut.start.begin(), cut.start.end());
    args.insert(args.end(), cut.length.begin(), cut.length.end());
    // The output's channel count changes the loudness (a downmix sums the
    // channels), so the scanner hears what the listener will.
    const int channels = OutputChannels(job.profile);
    std::string filter = gainFilter.empty() ? "" : gainFilter + ",";
    if (channels == 1) filter += "aformat=channel_layouts=mono,";
    if (channels == 2) filter += "aformat=channel_layouts=stereo,";
    // framelog=verbose keeps the ten lines a second of momentary figures out
    // of the output; the summary still comes.
    filter += "ebur128=peak=true:framelog=verbose";
    args.insert(args.end(), {"-af", filter, "-f", "null", "-"});
    return args;
}

void ReportPassProgress(const ConversionJob& job, int number, double measuredSeconds,
                        double position, uint32_t elapsedMs, ConversionObserver& observer) {
    if (measuredSeconds <= 0) {
        ReportProgressAt(job, number, position, elapsedMs, observer);
        return;
    }
    if (number < 1 || number > static_cast<int>(job.tasks.size())) return;
    const int32_t clip = KnownClipSeconds(TaskOf(job, number));
    // Both passes make one length: the measuring seconds first, then the
    // conversion's; a task of unknown length stays unknown.
    const int32_t total = clip > 0 ? clip + static_cast<int32_t>(std::ceil(measuredSeconds)) : 0;
    const ProgressFigures figures = ComputeProgress(total, measuredSeconds + position, elapsedMs,
                                                    number, static_cast<int>(job.tasks.size()));
    observer.ShowProgress(figures.timeText, figures.filePercent, figures.batchPercent);
}

LoudnessStep PrepareLoudness(ConversionJob& job, int number, ConversionObserver& observer,
                             uint32_t startMs) {
    LoudnessStep step;
    if (!job.loudness.Enabled() || number < 1 || number > static_cast<int>(job.tasks.size())) {
        return step;
    }
    const std::vector<int> members = MeasuredTasks(job, number);
    // Claimed all at once, so the file bar knows from the start how much this
    // worker measures; another worker waits for what it claimed.
    std::vector<int> mine;
    for (int member : members) {
        if (job.loudnessBook.Claim(member)) mine.push_back(member);
    }
    for (int member : mine) {
        step.measuredSeconds += std::max(KnownClipSeconds(TaskOf(job, member)), 0);
    }
    double offset = 0;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const MeasureRun run =
            Measure(job, number, mine[i], offset, step.measuredSeconds, observer, startMs);
        if (run.stopped) {
            // Nobody will measure the rest: the batch is ending.
            for (std::size_t j = i; j < mine.size(); ++j) job.loudnessBook.Store(mine[j], {});
            step.stopped = true;
            return step;
        }
        if (run.measure) {
            WriteLogLine(MeasureLog(TaskOf(job, mine[i]), *run.measure).c_str());
        } else {
            WriteLogLine(("The loudness of [" + TaskOf(job, mine[i]).sourcePath +
                          "] could not be measured; it is converted as it is")
                             .c_str());
        }
        job.loudnessBook.Store(mine[i], run.measure);
        offset += std::max(KnownClipSeconds(TaskOf(job, mine[i])), 0);
    }

    std::vector<LoudnessMeasure> measures;
    for (int member : members) {
        std::optional<LoudnessMeasure> found;
        while (!(found = job.loudnessBook.Find(member))) {
            if (job.stopRequested) {
                step.stopped = true;
                return step;
            }
            job.loudnessBook.WaitForChange(kStopPollMs);
        }
        measures.push_back(*found);
    }
    const LoudnessMeasure own =
        *job.loudnessBook.Find(number);  // stored above or by another worker
    const bool album = job.loudness.perAlbum && !AlbumKeyOf(TaskOf(job, number)).empty();
    const LoudnessMeasure albumMeasure = AlbumMeasure(measures);
    const LoudnessMeasure& applied = album ? albumMeasure : own;

    if (job.loudness.replayGainOnly && HoldsReplayGainLosslessly(FieldText(job.profile.format))) {
        const MediaTags tags =
            ReplayGainTags(own, album ? &albumMeasure : nullptr, job.loudness.targetLufs);
        for (const auto& [key, value] : tags) {
            step.outputWords.push_back("-metadata");
            step.outputWords.push_back(ToUpperAscii(key) + "=" + value);
        }
        step.logLine = "ReplayGain tags written, the samples are kept";
        return step;
    }
    GainPlan plan = PlanGain(applied, job.loudness.targetLufs, ProfileVolumeDb(job.profile.volume));
    if (plan.limiter && !album) {
        // What the limiter takes off the peaks is loudness too (a track whose
        // loudness sits in its clicks): one more measure of the limited track
        // tells how much, and the gain makes up for it.
        const MeasureRun check = Measure(job, number, number, 0, step.measuredSeconds, observer,
                                         startMs, GainFilter(plan, own.sampleRate), false);
        if (check.stopped) {
            step.stopped = true;
            return step;
        }
        if (check.measure && check.measure->audible) {
            WriteLogLine(("Limited at " + Decimal(plan.gainDb) +
                          " dB: " + Decimal(check.measure->integrated) + " LUFS")
                             .c_str());
            const double shortfall = job.loudness.targetLufs - check.measure->integrated;
            plan.gainDb += std::clamp(shortfall, 0.0, 6.0);
        }
    }
    const std::string filter = GainFilter(plan, own.sampleRate);
    if (!filter.empty()) step.outputWords = {"-af", filter};
    step.logLine = "Gain " + Decimal(plan.gainDb) + " dB" +
                   (plan.limiter ? ", peaks limited below the ceiling" : "") +
                   (job.loudness.replayGainOnly ? " (this format holds no ReplayGain tags)" : "");
    return step;
}

}  // namespace engine
