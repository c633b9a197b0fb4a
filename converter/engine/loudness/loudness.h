#pragma once

// Even loudness: the user's choice, what a measuring pass found out about a
// task, and the gain that brings it to the target.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/task/media_tags.h"
#include "converter/engine/task/task_result.h"

namespace engine {

// The targets offered: broadcast, podcasts and portable players, streaming.
inline constexpr int kLoudnessTargets[] = {-23, -16, -14};
// No output goes above this true peak (dBTP).
inline constexpr double kTruePeakCeiling = -1.0;

struct LoudnessOptions {
    int targetLufs = 0;           // 0: off; otherwise one of kLoudnessTargets
    bool perAlbum = false;        // one gain for the tasks of one added folder
    bool replayGainOnly = false;  // keep the samples, write REPLAYGAIN_* tags

    bool Enabled() const { return targetLufs != 0; }
};

// A target the options accept: 0 (off) or one of kLoudnessTargets.
bool IsLoudnessTarget(int lufs);

// What the encoder's EBU R128 scanner reported on one task.
struct LoudnessMeasure {
    double integrated = 0;  // LUFS
    double range = 0;       // LU
    double truePeak = 0;    // dBTP
    double seconds = 0;     // length measured, weighs the task in an album
    int sampleRate = 0;     // of the source as decoded; 0 when unknown
    // False for silence (no gated block: nothing to bring to a level).
    bool audible = false;
    // False when the scanner gave no figures (a failed measure counts as silent).
    bool measured = true;
};

// The scanner reads no loudness above this (its histogram ends here): a
// source far above full scale reads as exactly this much.
inline constexpr double kScannerCeilingLufs = 10.0;
// The scanner's gating block: a shorter source has no loudness.
inline constexpr double kShortestMeasurableSeconds = 0.4;

// What the user is told of a task's measure that gives it no gain: kNone for
// an audible one.
LoudnessNote NoteOfMeasure(const LoudnessMeasure& measure);

// Reads the scanner's summary ("Integrated loudness: I: -23.0 LUFS",
// "Loudness range: LRA: 5.1 LU", "True peak: Peak: -1.2 dBFS") line by line.
// Threads: used by one thread only.
class LoudnessSummaryScanner {
public:
    void FeedLine(std::string_view line);
    // The measure once the summary's integrated loudness and peak were read.
    std::optional<LoudnessMeasure> Result() const;

private:
    enum class Section { kNone, kIntegrated, kRange, kPeak };
    Section section_ = Section::kNone;
    bool summary_ = false;
    std::optional<double> integrated_;
    std::optional<double> range_;
    std::optional<double> truePeak_;
};

// One album from the measures of its tasks: the loudness of the tracks played
// one after the other (their energy weighed by length, tracks 10 LU or more
// under that mean left out as the scanner's relative gate leaves out quiet
// passages), the highest peak. Silent tasks count for nothing; not audible
// when all are silent.
LoudnessMeasure AlbumMeasure(const std::vector<LoudnessMeasure>& tracks);

// How one task is brought to the target.
struct GainPlan {
    double gainDb = 0;        // linear gain of the whole task
    bool limiter = false;     // the gain would pass the ceiling: peaks are limited
    double peakExcessDb = 0;  // by how much the peak would pass it
};

// gain = target - integrated; the limiter only when the peak after the gain
// and the profile's own volume (`profileVolumeDb`, applied before) would come
// within half a decibel of the ceiling (room for a lossy encoder's overshoot).
// A silent measure gets no gain.
GainPlan PlanGain(const LoudnessMeasure& measure, int targetLufs, double profileVolumeDb);

// The encoder's audio filter for a plan: "volume=XdB" and, where needed, a
// look-ahead limiter below the ceiling, its delay taken back to the sample
// (it depends on the source's `sampleRate`, the rate the filters run at). A
// limiter needs that rate: without it the gain is lowered to what the peak
// allows instead. Empty when there is nothing to do.
std::string GainFilter(const GainPlan& plan, int sampleRate);

// Reads the source's sample rate from the encoder's input stream line
// ("Stream #0:0: Audio: flac, 44100 Hz, stereo, s16"); 0 when it is not one.
int SampleRateOfStreamLine(std::string_view line);

// The profile's volume (percent, 100 = unchanged) in dB as the encoder applies it.
double ProfileVolumeDb(int volumePercent);

// REPLAYGAIN_TRACK_GAIN/PEAK (and the ALBUM pair when `album` is given) for a
// player to reach `targetLufs`: gains as "-3.21 dB", peaks as linear amplitude.
MediaTags ReplayGainTags(const LoudnessMeasure& track, const LoudnessMeasure* album,
                         int targetLufs);

// Output formats (extensions) whose tags hold REPLAYGAIN_* fields and whose
// samples are kept exactly: only they take the tags instead of a gain.
bool HoldsReplayGainLosslessly(std::string_view format);

}  // namespace engine
