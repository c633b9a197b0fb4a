#include "cli/progress_view.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "cli/terminal_text.h"
#include "converter/core/progress_text.h"

namespace cli {
namespace {

std::string Bar(int percent, int width) {
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '-') + "]";
}

std::string Percent(int percent) {
    std::string text = std::to_string(std::clamp(percent, 0, 100)) + "%";
    return std::string(4 - std::min<std::size_t>(4, text.size()), ' ') + text;
}

// "  Elapsed time: HH:MM:SS / Remaining time: HH:MM:SS"; nothing before any figures.
std::string TimePart(ProgressView::Times times) {
    if (times.elapsedMs < 0) return "";
    return "  " + core::ClockLine(times.elapsedMs, times.remainingMs);
}

// "  remaining HH:MM:SS", which stands for the time line on narrow terminals.
std::string RemainingPart(ProgressView::Times times) {
    if (times.elapsedMs < 0) return "";
    return "  remaining " + core::RemainingClock(times.remainingMs);
}

// `head` `label``tail` with the richest tail that leaves the label some room,
// the label cut at its start when it must be.
template <std::size_t N>
std::string FitRow(const std::string& head, const std::string& label, const std::string (&tails)[N],
                   int usable) {
    const int headWidth = DisplayWidth(head);
    const int labelWanted = std::min(DisplayWidth(label), 16);
    for (const std::string& tail : tails) {
        const int labelRoom = usable - headWidth - 1 - static_cast<int>(tail.size());
        if (labelRoom >= labelWanted) return head + " " + FitLeft(label, labelRoom) + tail;
    }
    return FitLeft(head + tails[N - 1], usable);
}

}  // namespace

ProgressView::ProgressView(Mode mode, std::FILE* out) : mode_(mode), out_(out) {}

void ProgressView::TaskStarted(const std::string& counter, const std::string& label) {
    std::lock_guard lock(mutex_);
    counter_ = Printable(counter);
    label_ = Printable(label);
    times_ = {};
    Redraw();
}

void ProgressView::Progress(Times times, int filePercent, int batchPercent) {
    std::lock_guard lock(mutex_);
    times_ = times;
    // The file bar starts over after a finished task (it stands at 100).
    if (filePercent > fileBar_ || fileBar_ == 100) fileBar_ = std::clamp(filePercent, 0, 100);
    if (batchPercent > batchBar_) batchBar_ = std::min(batchPercent, 100);
    Redraw();
}

void ProgressView::FileDone() {
    std::lock_guard lock(mutex_);
    fileBar_ = 100;
    Redraw();
}

void ProgressView::Clear() {
    std::lock_guard lock(mutex_);
    EraseLive();
}

void ProgressView::PrintLine(std::FILE* stream, const std::string& line) {
    std::lock_guard lock(mutex_);
    const bool wasShown = shown_;
    EraseLive();
    std::fputs((line + "\n").c_str(), stream);
    std::fflush(stream);
    if (wasShown) Redraw();
}

void ProgressView::ShowMany(const std::vector<FileRow>& files, const std::string& batchCounter,
                            int batchPercent, Times batchTimes) {
    std::lock_guard lock(mutex_);
    many_ = true;
    rows_.clear();
    for (const FileRow& file : files) {
        rows_.push_back({Printable(file.counter), Printable(file.label), file.times,
                         std::clamp(file.percent, 0, 100)});
    }
    batchCounter_ = Printable(batchCounter);
    if (batchPercent > batchBar_) batchBar_ = std::min(batchPercent, 100);
    times_ = batchTimes;
    Redraw();
}

std::vector<std::string> ProgressView::ComposeLines(int columns) const {
    const int usable = std::max(columns - 1, 10);  // never write into the last column
    std::vector<std::string> lines;
    for (const FileRow& row : rows_) {
        const std::string remaining = RemainingPart(row.times);
        const std::string tails[] = {
            " " + Bar(row.percent, 20) + Percent(row.percent) + remaining,
            " " + Bar(row.percent, 10) + Percent(row.percent) + remaining,
            Percent(row.percent) + remaining,
            Percent(row.percent),
        };
        lines.push_back(FitRow(row.counter, row.label, tails, usable));
    }
    const std::string time = TimePart(times_);
    const std::string remaining = RemainingPart(times_);
    const std::string tails[] = {
        " " + Bar(batchBar_, 20) + Percent(batchBar_) + time,
        " " + Bar(batchBar_, 20) + Percent(batchBar_) + remaining,
        " " + Bar(batchBar_, 10) + Percent(batchBar_) + remaining,
        Percent(batchBar_) + remaining,
        Percent(batchBar_),
    };
    lines.push_back(FitRow("Batch", batchCounter_, tails, usable));
    return lines;
}

std::string ProgressView::ComposeLine(int columns) const {
    const int usable = std::max(columns - 1, 10);  // never write into the last column
    const std::string time = TimePart(times_);
    // On narrow terminals the remaining time alone stands for the time line.
    const std::string remaining = RemainingPart(times_);
    auto bars = [this](int fileWidth, int batchWidth) {
        return " " + Bar(fileBar_, fileWidth) + Percent(fileBar_) + "  batch " +
               (batchWidth > 0 ? Bar(batchBar_, batchWidth) : "") + Percent(batchBar_);
    };
    // Richest layout first; narrower terminals get shorter bars and a shorter time.
    const std::string tails[] = {
        bars(20, 10) + time,
        bars(12, 6) + time,
        bars(12, 6) + remaining,
        bars(8, 4) + remaining,
        bars(8, 0) + remaining,
        Percent(fileBar_) + "  batch" + Percent(batchBar_) + remaining,
        Percent(fileBar_) + "  batch" + Percent(batchBar_),
    };
    const int counterWidth = DisplayWidth(counter_);
    const int labelWanted = std::min(DisplayWidth(label_), 16);
    for (const auto& tail : tails) {
        const int labelRoom = usable - counterWidth - 1 - static_cast<int>(tail.size());
        if (labelRoom >= labelWanted) return counter_ + " " + FitLeft(label_, labelRoom) + tail;
    }
    return FitLeft(counter_ + tails[std::size(tails) - 1], usable);
}

void ProgressView::EraseLive() {
    if (!shown_) return;
    std::string erase;
    if (linesShown_ > 1) erase += "\033[" + std::to_string(linesShown_ - 1) + "A";
    erase += "\r\033[J";
    std::fputs(erase.c_str(), out_);
    std::fflush(out_);
    shown_ = false;
    linesShown_ = 0;
}

void ProgressView::Redraw() {
    if (mode_ != Mode::Live) return;
    const int columns = TerminalColumns(fileno(out_), 80);
    const std::vector<std::string> lines =
        many_ ? ComposeLines(columns) : std::vector<std::string>{ComposeLine(columns)};
    // The whole frame goes out in one write: back to its first line, each line
    // overwritten and its rest cleared, and below it whatever a longer frame
    // left. No line fills the last column, so none wraps.
    std::string frame;
    if (linesShown_ > 1) frame += "\033[" + std::to_string(linesShown_ - 1) + "A";
    frame += "\r";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) frame += "\n\r";
        frame += lines[i] + "\033[K";
    }
    if (static_cast<int>(lines.size()) < linesShown_) frame += "\033[J";
    std::fputs(frame.c_str(), out_);
    std::fflush(out_);
    shown_ = true;
    linesShown_ = static_cast<int>(lines.size());
}

}  // namespace cli
