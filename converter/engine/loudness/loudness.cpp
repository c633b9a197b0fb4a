#include "converter/engine/loudness/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "converter/engine/text/ascii_text.h"

namespace engine {
namespace {

// The sample-peak limit of the limiter, below the true-peak ceiling: a
// look-ahead limiter lets sharp clicks overshoot by up to 2 dB, and peaks
// between samples and a lossy encoder's own overshoot need some room too.
constexpr double kLimiterCeilingDb = -4.0;
// A linear gain may bring the true peak up to here: half a decibel under the
// ceiling is left for the lossy encoders, whose output peaks a little higher
// than their input.
constexpr double kLinearGainCeiling = kTruePeakCeiling - 0.5;
// The limiter's look-ahead: long enough to catch a peak smoothly, and a whole
// number of samples at the usual rates (8 to 192 kHz).
constexpr int kLimiterAttackMs = 20;
// Below this the scanner found no gated block: the task is silent.
constexpr double kSilenceLufs = -69.0;

// The number after "<label>:" ("-inf" reads as -infinity); nothing when the
// line is not that field.
std::optional<double> FieldValue(std::string_view line, std::string_view label) {
    line = TrimBlanks(line);
    if (!line.starts_with(label) || line.size() <= label.size() || line[label.size()] != ':') {
        return std::nullopt;
    }
    const std::string value(TrimBlanks(line.substr(label.size() + 1)));
    if (value.starts_with("-inf")) return -INFINITY;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::string Decimal(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

bool IsLoudnessTarget(int lufs) {
    return lufs == 0 || std::find(std::begin(kLoudnessTargets), std::end(kLoudnessTargets), lufs) !=
                            std::end(kLoudnessTargets);
}

void LoudnessSummaryScanner::FeedLine(std::string_view line) {
    // The scanner's own log lines carry its name; the summary follows its
    // "Summary:" heading, with indented sections below.
    if (line.find("Summary:") != std::string_view::npos) {
        // A filter graph set up again (the input's format changed) prints a
        // summary for each set-up: the last one counts.
        *this = LoudnessSummaryScanner();
        summary_ = true;
        return;
    }
    if (!summary_) return;
    const std::string_view text = TrimBlanks(line);
    if (text.starts_with("Integrated loudness:")) {
        section_ = Section::kIntegrated;
    } else if (text.starts_with("Loudness range:")) {
        section_ = Section::kRange;
    } else if (text.starts_with("True peak:") || text.starts_with("Sample peak:")) {
        section_ = text.starts_with("True") ? Section::kPeak : Section::kNone;
    } else if (section_ == Section::kIntegrated && !integrated_) {
        integrated_ = FieldValue(text, "I");
    } else if (section_ == Section::kRange && !range_) {
        range_ = FieldValue(text, "LRA");
    } else if (section_ == Section::kPeak && !truePeak_) {
        truePeak_ = FieldValue(text, "Peak");
    }
}

std::optional<LoudnessMeasure> LoudnessSummaryScanner::Result() const {
    if (!integrated_ || !truePeak_) return std::nullopt;
    LoudnessMeasure measure;
    measure.integrated = *integrated_;
    measure.range = range_.value_or(0);
    measure.truePeak = *truePeak_;
    measure.audible = std::isfinite(*integrated_) && *integrated_ > kSilenceLufs;
    return measure;
}

LoudnessNote NoteOfMeasure(const LoudnessMeasure& measure) {
    if (!measure.measured) return LoudnessNote::kNotMeasurable;
    if (measure.audible) return LoudnessNote::kNone;
    return measure.seconds < kShortestMeasurableSeconds ? LoudnessNote::kTooShort
                                                        : LoudnessNote::kSilent;
}

LoudnessMeasure AlbumMeasure(const std::vector<LoudnessMeasure>& tracks) {
    LoudnessMeasure album;
    album.truePeak = -INFINITY;
    // The energy mean of the audible tracks above `gate`, weighed by length.
    auto meanAbove = [&](double gate) -> std::optional<double> {
        double energy = 0;
        double seconds = 0;
        for (const LoudnessMeasure& track : tracks) {
            if (!track.audible || track.integrated < gate) continue;
            // A track of unknown length still counts, as one second.
            const double weight = track.seconds > 0 ? track.seconds : 1;
            energy += weight * std::pow(10.0, track.integrated / 10);
            seconds += weight;
        }
        if (seconds <= 0 || energy <= 0) return std::nullopt;
        return 10 * std::log10(energy / seconds);
    };
    for (const LoudnessMeasure& track : tracks) {
        album.seconds += track.seconds;
        if (!track.audible) continue;
        album.truePeak = std::max(album.truePeak, track.truePeak);
        album.range = std::max(album.range, track.range);
    }
    const std::optional<double> ungated = meanAbove(-INFINITY);
    if (!ungated) return album;
    // The scanner's relative gate, a track at a time: tracks more than 10 LU
    // under the album count no more than quiet passages do within a track.
    album.integrated = meanAbove(*ungated - 10).value_or(*ungated);
    album.audible = true;
    return album;
}

double ProfileVolumeDb(int volumePercent) {
    // The encoder scales by (percent + 156) / 256.
    const double factor = (volumePercent + 156) / 256.0;
    return factor > 0 ? 20 * std::log10(factor) : -INFINITY;
}

GainPlan PlanGain(const LoudnessMeasure& measure, int targetLufs, double profileVolumeDb) {
    GainPlan plan;
    if (!measure.audible || targetLufs == 0) return plan;
    plan.gainDb = targetLufs - measure.integrated;
    const double peakAfter = measure.truePeak + plan.gainDb + profileVolumeDb;
    plan.limiter = std::isfinite(peakAfter) && peakAfter > kLinearGainCeiling;
    if (plan.limiter) plan.peakExcessDb = peakAfter - kLinearGainCeiling;
    return plan;
}

std::string GainFilter(const GainPlan& plan, int sampleRate) {
    GainPlan applied = plan;
    if (applied.limiter && sampleRate <= 0) {
        // No limiter without its delay known: only as much gain as the peak allows.
        applied.gainDb -= plan.peakExcessDb;
        applied.limiter = false;
    }
    std::string filter;
    if (std::fabs(applied.gainDb) >= 0.005) {
        filter = "volume=" + Decimal(applied.gainDb, "%.2f") + "dB";
    }
    if (applied.limiter) {
        if (!filter.empty()) filter += ',';
        // The limiter looks kLimiterAttackMs ahead and so delays the sound by
        // that many samples less one; the end is padded by as much and the
        // start cut by as much, so every sample stays where it was (the
        // limiter's own delay compensation adds half a second at the end).
        const long delay = std::lround(kLimiterAttackMs * sampleRate / 1000.0) - 1;
        filter += "apad=pad_len=" + std::to_string(delay) +
                  ",alimiter=limit=" + Decimal(std::pow(10.0, kLimiterCeilingDb / 20), "%.4f") +
                  ":attack=" + std::to_string(kLimiterAttackMs) +
                  ":release=50:level=false,atrim=start_sample=" + std::to_string(delay);
    }
    return filter;
}

int SampleRateOfStreamLine(std::string_view line) {
    // Only the encoder's own stream line, not a tag that reads like one.
    if (!TrimBlanks(line).starts_with("Stream #")) return 0;
    const std::size_t audio = line.find("Audio:");
    if (audio == std::string_view::npos) return 0;
    const std::size_t hz = line.find(" Hz", audio);
    if (hz == std::string_view::npos) return 0;
    std::size_t start = hz;
    while (start > audio && IsAsciiDigit(line[start - 1])) --start;
    if (start == hz || hz - start > 7) return 0;  // no rate has more digits
    return std::atoi(std::string(line.substr(start, hz - start)).c_str());
}

MediaTags ReplayGainTags(const LoudnessMeasure& track, const LoudnessMeasure* album,
                         int targetLufs) {
    MediaTags tags;
    auto add = [&](const LoudnessMeasure& measure, const std::string& prefix) {
        if (!measure.audible) return;
        tags[prefix + "_gain"] = Decimal(targetLufs - measure.integrated, "%.2f") + " dB";
        const double peak =
            std::isfinite(measure.truePeak) ? std::pow(10.0, measure.truePeak / 20) : 0;
        tags[prefix + "_peak"] = Decimal(peak, "%.6f");
    };
    add(track, "replaygain_track");
    if (album) add(*album, "replaygain_album");
    return tags;
}

bool HoldsReplayGainLosslessly(std::string_view format) {
    return EqualsIgnoringCase(format, "flac");
}

}  // namespace engine
