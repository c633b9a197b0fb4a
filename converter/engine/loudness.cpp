#include "converter/engine/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
// Below this the scanner found no gated block: the task is silent.
constexpr double kSilenceLufs = -69.0;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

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
    return plan;
}

std::string GainFilter(const GainPlan& plan) {
    std::string filter;
    if (std::fabs(plan.gainDb) >= 0.005) filter = "volume=" + Decimal(plan.gainDb, "%.2f") + "dB";
    if (plan.limiter) {
        if (!filter.empty()) filter += ',';
        // Look-ahead limiting with its delay compensated (so a cut stays where
        // it is) and without its automatic make-up level.
        filter += "alimiter=limit=" + Decimal(std::pow(10.0, kLimiterCeilingDb / 20), "%.4f") +
                  ":attack=5:release=50:level=false:latency=true";
    }
    return filter;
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
    std::string lower(format);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "flac";
}

}  // namespace engine
