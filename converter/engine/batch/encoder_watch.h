#pragma once

// Reads the encoder's output lines while a task converts: its progress, the
// no-stream notice, its last messages, and its report on the input.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/batch/conversion_observer.h"
#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/probe/media_probe.h"

namespace engine {

// Threads: used by the worker thread of one task.
class EncoderWatch {
public:
    EncoderWatch(const ConversionPlan& plan, int number, ConversionObserver& observer,
                 uint32_t startMs, double measuredSeconds);

    // One complete line of the encoder's output.
    void Line(const std::string& line);
    // Hands on the newest position when the last one is old enough.
    void Tick();
    // Hands on the newest position now.
    void FlushProgress();

    bool NoAudioStream() const { return noAudioStream_; }
    // The encoder's last message ("Conversion failed!" says less than the line before it).
    const std::string& LastMessage() const;
    // The last message lines and the last progress line, oldest first.
    std::vector<std::string> Tail() const;
    // How far the encoder got, in seconds of output; nothing when it never said.
    std::optional<double> Written() const { return written_; }
    // The input's length as the encoder reported it at the start.
    std::optional<double> Reported() const { return report_.DurationSeconds(); }
    // The probe's verdict when the encoder's report said it cannot read the
    // input before it gave any duration; nothing otherwise.
    std::optional<ProbeVerdict> InputError() const;
    // The encoder could not begin the output file: its format refused a
    // stream it was given (a picture it cannot hold), before any sound.
    bool OutputRefused() const { return outputRefused_; }

private:
    void ReadReport(const std::string& line);

    const ConversionPlan& plan_;
    const int number_;
    ConversionObserver& observer_;
    const uint32_t startMs_;
    const double measuredSeconds_;  // measuring that came before this conversion
    ProbeReportScanner report_;
    bool reportRead_ = false;
    std::optional<double> pending_;
    uint32_t lastReportMs_;
    bool noticeShown_ = false;
    bool outputRefused_ = false;
    bool noAudioStream_ = false;
    std::string lastMessage_;
    std::string previousMessage_;
    std::deque<std::string> tail_;
    std::string lastProgressLine_;
    std::optional<double> written_;
};

}  // namespace engine
