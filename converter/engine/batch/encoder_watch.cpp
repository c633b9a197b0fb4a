/*
 * Follows one task's encoder output lines. Line sorts each line by its kind. A progress line
 * becomes a pending position, which Tick hands to ReportTaskProgress at most once per
 * kProgressIntervalMs and FlushProgress hands on at once. Other lines fill a bounded tail and the
 * last-message slots. Until the input report is complete, each line also feeds it, and the report
 * can fill in a task's missing duration and trim end. The accessors are read once the encoder has
 * ended.
 */
#include "converter/engine/batch/encoder_watch.h"

#include <algorithm>

#include "converter/engine/batch/task_progress.h"
#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/encoder_output.h"
#include "converter/engine/encoder/encoder_run.h"
#include "converter/engine/task/task_result.h"
#include "converter/engine/text/clock_text.h"

namespace engine {

EncoderWatch::EncoderWatch(const ConversionPlan& plan, int number, ConversionObserver& observer,
                           uint32_t startMs, double measuredSeconds)
    : plan_(plan),
      number_(number),
      observer_(observer),
      startMs_(startMs),
      measuredSeconds_(measuredSeconds),
      report_(EncoderPathArgument(plan.Task(number)->sourcePath)),
      lastReportMs_(NowMs() - kProgressIntervalMs) {}

void EncoderWatch::Tick() {
    // Positions that arrive between ticks overwrite pending_, so only the newest is reported.
    if (pending_ && NowMs() - lastReportMs_ >= kProgressIntervalMs) FlushProgress();
}

void EncoderWatch::FlushProgress() {
    if (!pending_) return;
    const uint32_t now = NowMs();
    // Unsigned subtraction gives the right elapsed time even if NowMs wraps.
    ReportTaskProgress(plan_, number_, measuredSeconds_, *pending_, now - startMs_, observer_);
    lastReportMs_ = now;
    pending_.reset();
}

const std::string& EncoderWatch::LastMessage() const {
    // Falls back to the line before a failed summary, because Line clears lastMessage_ on such a
    // summary.
    return lastMessage_.empty() ? previousMessage_ : lastMessage_;
}

std::vector<std::string> EncoderWatch::Tail() const {
    std::vector<std::string> lines(tail_.begin(), tail_.end());
    // The progress line is kept out of tail_, so progress cannot push message lines out; it is
    // added last as the newest.
    if (!lastProgressLine_.empty()) lines.push_back(lastProgressLine_);
    return lines;
}

std::optional<ProbeVerdict> EncoderWatch::InputError() const {
    if (!RejectsFile(report_.Verdict())) return std::nullopt;
    return report_.Verdict();
}

// The encoder's report on its input comes first in its output, as for a
// probe: its duration gives an unprobed task its length.
void EncoderWatch::ReadReport(const std::string& line) {
    // Lines go to the scanner until FeedLine returns true, and after that Line stops calling
    // ReadReport.
    if (!report_.FeedLine(line)) return;
    reportRead_ = true;
    const std::string duration = report_.Length();
    CMediaRecord& task = *plan_.Task(number_);
    // A duration that is already known stays as it is, and only a kLength verdict supplies one.
    if (!task.duration.empty() || report_.Verdict() != ProbeVerdict::kLength) return;
    task.duration = duration;
    // An unset trim end follows the new length, so the task converts to the end.
    if (task.trimEnd.empty()) task.trimEnd = duration;
}

void EncoderWatch::Line(const std::string& line) {
    if (!reportRead_) ReadReport(line);
    const EncoderLineKind kind = KindOfEncoderLine(line);
    if (kind == EncoderLineKind::kProgress) {
        if (auto position = ParseTimeField(line)) {
            // Only the newest position waits; written_ keeps the largest, so a position that goes
            // back never lowers it.
            pending_ = *position;
            written_ = std::max(written_.value_or(0), *position);
        }
        lastProgressLine_ = line;
        return;
    }
    // The refusing line still goes into the tail, so it shows among the last messages.
    if (kind == EncoderLineKind::kHeaderRefused) outputRefused_ = true;
    tail_.push_back(line);
    // The tail keeps at most kEncoderTailLines lines and drops the oldest.
    if (tail_.size() > kEncoderTailLines) tail_.pop_front();
    // The observer hears once per task, however many such lines come.
    if (kind == EncoderLineKind::kNoStream && !noticeShown_) {
        noticeShown_ = true;
        noAudioStream_ = true;
        observer_.ShowNoStreamNotice();
    }
    // The summary says less than the line before it.
    if (kind == EncoderLineKind::kFailedSummary) {
        // Keeps the line before the summary for LastMessage.
        previousMessage_ = lastMessage_;
        lastMessage_.clear();
        return;
    }
    lastMessage_ = line;
}

}  // namespace engine
