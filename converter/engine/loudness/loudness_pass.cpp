#include "converter/engine/loudness/loudness_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stop_token>

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/encoder/encoder_run.h"
#include "converter/engine/encoder/track_span.h"
#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/clock_text.h"
#include "platform/program_folder.h"
#include "presetlib/record_text.h"
#include "scribe/scribe.h"

namespace engine {
namespace {

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

const CMediaRecord& TaskOf(const MeasuringContext& context, int number) {
    return *context.tasks[static_cast<std::size_t>(number - 1)];
}

// The tasks measured for `number`: itself, or every task of its album.
std::vector<int> MeasuredTasks(const MeasuringContext& context, int number) {
    const std::string album = context.options.perAlbum ? AlbumKeyOf(TaskOf(context, number)) : "";
    if (album.empty()) return {number};
    std::vector<int> members;
    for (std::size_t i = 0; i < context.tasks.size(); ++i) {
        if (AlbumKeyOf(*context.tasks[i]) == album) members.push_back(static_cast<int>(i) + 1);
    }
    return members;
}

struct MeasureRun {
    bool stopped = false;
    std::optional<LoudnessMeasure> measure;
};

// One measuring run of the scanner over task `which`, reporting progress
// from `offset` seconds on. `gainFilter` (may be empty) is applied before the
// scanner; `report` false keeps the label and the file bar as they are.
MeasureRun Measure(const MeasuringContext& context, int which, double offset, double measuredTotal,
                   const std::string& gainFilter = {}, bool report = true) {
    MeasureRun run;
    const CMediaRecord& task = TaskOf(context, which);
    if (report && context.measuring) context.measuring(task);
    LoudnessSummaryScanner summary;
    double position = 0;
    int sampleRate = 0;
    uint32_t lastReport = NowMs() - kProgressIntervalMs;
    EncoderRun scan;
    scan.args = MeasureArgs(context.profile, task, gainFilter);
    scan.stop = context.stop;
    scan.onLine = [&](const std::string& text) {
        // The input's stream line comes first; the output's follows it.
        if (sampleRate == 0) sampleRate = SampleRateOfStreamLine(text);
        if (text.find("time=") != std::string::npos) {
            if (auto at = ParseTimeField(text)) position = std::max(position, *at);
        } else {
            summary.FeedLine(text);
        }
        return EncoderAnswer::kGoOn;
    };
    scan.onTick = [&](uint32_t silentMs) {
        if (report && context.progress && silentMs == 0 &&
            NowMs() - lastReport >= kProgressIntervalMs) {
            lastReport = NowMs();
            // Measuring comes first in the task's length: position offset + position.
            context.progress(measuredTotal, offset + position);
        }
        return EncoderAnswer::kGoOn;
    };
    const EncoderEnd end = RunEncoder(scan);
    if (end.kind == EncoderEndKind::kNotStarted) {
        WriteLogLine(("Cannot measure the loudness of [" + task.sourcePath + "]: " + end.startError)
                         .c_str());
        return run;
    }
    run.stopped = end.kind == EncoderEndKind::kStopped;
    if (!end.ExitedWell()) return run;
    run.measure = summary.Result();
    if (run.measure) {
        const int32_t clip = KnownClipSeconds(task);
        run.measure->seconds = position > 0 ? position : std::max(clip, 0);
        run.measure->sampleRate = sampleRate;
    }
    return run;
}

// A source far above full scale (a float file) reads as the scanner's ceiling:
// measured again through an attenuation that brings it below, its own figures.
// A measure still at the ceiling is no measure.
MeasureRun MeasureBelowCeiling(const MeasuringContext& context, int which, double offset,
                               double measuredTotal) {
    MeasureRun run = Measure(context, which, offset, measuredTotal);
    if (run.stopped || !run.measure || run.measure->integrated < kScannerCeilingLufs - 0.05) {
        return run;
    }
    // Loudness stays below the true peak plus a few LU; 20 dB more leaves room.
    const double down = std::ceil(std::clamp(run.measure->truePeak, 0.0, 200.0)) + 20;
    MeasureRun again =
        Measure(context, which, offset, measuredTotal, "volume=-" + Decimal(down) + "dB", false);
    if (again.measure && again.measure->integrated < kScannerCeilingLufs - 0.05) {
        again.measure->integrated += down;
        again.measure->truePeak += down;
        again.measure->seconds = run.measure->seconds;
    } else {
        again.measure.reset();
    }
    return again;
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

std::vector<std::string> MeasureArgs(const ProfileRecord& profile, const CMediaRecord& task,
                                     const std::string& gainFilter) {
    std::vector<std::string> args = {"-nostdin", "-i", EncoderPathArgument(task.sourcePath), "-vn"};
    const CutWords cut = TaskCutWords(task);
    args.insert(args.end(), cut.start.begin(), cut.start.end());
    args.insert(args.end(), cut.length.begin(), cut.length.end());
    // The output's channel count changes the loudness (a downmix sums the
    // channels), so the scanner hears what the listener will.
    const int channels = OutputChannels(profile);
    std::string filter = gainFilter.empty() ? "" : gainFilter + ",";
    if (channels == 1) filter += "aformat=channel_layouts=mono,";
    if (channels == 2) filter += "aformat=channel_layouts=stereo,";
    // framelog=verbose keeps the ten lines a second of momentary figures out
    // of the output; the summary still comes.
    filter += "ebur128=peak=true:framelog=verbose";
    args.insert(args.end(), {"-af", filter, "-f", "null", "-"});
    return args;
}

namespace {

// Measures the tasks of `members` that no other worker measures: claimed all
// at once, so the file bar knows from the start how much this worker
// measures. Sets step.measuredSeconds; false when a stop ended the measuring.
bool MeasureOwnShare(const MeasuringContext& context, const std::vector<int>& members,
                     LoudnessStep& step) {
    LoudnessBook& book = context.book;
    std::vector<int> mine;
    for (int member : members) {
        if (book.Claim(member)) mine.push_back(member);
    }
    for (int member : mine) {
        step.measuredSeconds += std::max(KnownClipSeconds(TaskOf(context, member)), 0);
    }
    double offset = 0;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const CMediaRecord& task = TaskOf(context, mine[i]);
        const MeasureRun run = MeasureBelowCeiling(context, mine[i], offset, step.measuredSeconds);
        if (run.stopped) {
            // Nobody will measure the rest: the batch is ending.
            for (std::size_t j = i; j < mine.size(); ++j) book.Store(mine[j], {});
            return false;
        }
        if (run.measure) {
            WriteLogLine(MeasureLog(task, *run.measure).c_str());
        } else {
            WriteLogLine(("The loudness of [" + task.sourcePath +
                          "] could not be measured; it is converted as it is")
                             .c_str());
        }
        book.Store(mine[i], run.measure);
        offset += std::max(KnownClipSeconds(task), 0);
    }
    return true;
}

// The measures of `members`, some stored by other workers: waits for them.
// Nothing when a stop came first.
std::optional<std::vector<LoudnessMeasure>> MeasuresOf(const MeasuringContext& context,
                                                       const std::vector<int>& members) {
    std::vector<LoudnessMeasure> measures;
    for (int member : members) {
        std::optional<LoudnessMeasure> found;
        while (!(found = context.book.Find(member))) {
            if (context.stop.stop_requested()) return std::nullopt;
            context.book.WaitForChange(kStopPollMs);
        }
        measures.push_back(*found);
    }
    return measures;
}

// The tags that carry the gain in place of changed samples.
void WriteReplayGain(const MeasuringContext& context, const LoudnessMeasure& own,
                     const LoudnessMeasure* album, LoudnessStep& step) {
    const MediaTags tags = ReplayGainTags(own, album, context.options.targetLufs);
    for (const auto& [key, value] : tags) {
        step.outputWords.push_back("-metadata");
        step.outputWords.push_back(ToUpperAscii(key) + "=" + value);
    }
    step.logLine = "ReplayGain tags written, the samples are kept";
}

// The gain (and limiter) that brings task `number` to the target; false when
// a stop ended the check of a limited track.
bool ApplyGain(const MeasuringContext& context, int number, const LoudnessMeasure& own,
               const LoudnessMeasure& applied, bool album, LoudnessStep& step) {
    const LoudnessOptions& options = context.options;
    GainPlan plan = PlanGain(applied, options.targetLufs, ProfileVolumeDb(context.profile.volume));
    if (plan.limiter && !album) {
        // What the limiter takes off the peaks is loudness too (a track whose
        // loudness sits in its clicks): one more measure of the limited track
        // tells how much, and the gain makes up for it.
        const MeasureRun check = Measure(context, number, 0, step.measuredSeconds,
                                         GainFilter(plan, own.sampleRate), false);
        if (check.stopped) return false;
        if (check.measure && check.measure->audible) {
            WriteLogLine(("Limited at " + Decimal(plan.gainDb) +
                          " dB: " + Decimal(check.measure->integrated) + " LUFS")
                             .c_str());
            const double shortfall = options.targetLufs - check.measure->integrated;
            plan.gainDb += std::clamp(shortfall, 0.0, 6.0);
        }
    }
    const std::string filter = GainFilter(plan, own.sampleRate);
    if (!filter.empty()) step.outputWords = {"-af", filter};
    step.logLine = "Gain " + Decimal(plan.gainDb) + " dB" +
                   (plan.limiter ? ", peaks limited below the ceiling" : "") +
                   (options.replayGainOnly ? " (this format holds no ReplayGain tags)" : "");
    return true;
}

}  // namespace

LoudnessStep PrepareLoudness(const MeasuringContext& context, int number) {
    LoudnessStep step;
    if (!context.options.Enabled() || number < 1 ||
        number > static_cast<int>(context.tasks.size())) {
        return step;
    }
    const std::vector<int> members = MeasuredTasks(context, number);
    const std::optional<std::vector<LoudnessMeasure>> measures =
        MeasureOwnShare(context, members, step) ? MeasuresOf(context, members) : std::nullopt;
    if (!measures) {
        step.stopped = true;
        return step;
    }
    const LoudnessMeasure own = *context.book.Find(number);  // stored above or by another worker
    const bool album = context.options.perAlbum && !AlbumKeyOf(TaskOf(context, number)).empty();
    const LoudnessMeasure albumMeasure = AlbumMeasure(*measures);

    // Told when the task gets no gain: its own measure failed, or what it is
    // brought by (itself or its album) has no loudness.
    step.note =
        own.measured && album && albumMeasure.audible ? LoudnessNote::kNone : NoteOfMeasure(own);
    const ProfileRecord& profile = context.profile;
    if (context.options.replayGainOnly && HoldsReplayGainLosslessly(FieldText(profile.format))) {
        WriteReplayGain(context, own, album ? &albumMeasure : nullptr, step);
        return step;
    }
    if (!ApplyGain(context, number, own, album ? albumMeasure : own, album, step)) {
        step.stopped = true;
    }
    return step;
}

}  // namespace engine
