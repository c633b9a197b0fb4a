#include "cli/batch_session.h"

#include <map>

#include "cli/terminal_text.h"
#include "converter/engine/batch/conversion_worker.h"
#include "converter/engine/batch/parallel_runner.h"
#include "converter/engine/text/clock_text.h"
#include "lingo/lingo.h"

namespace cli {
namespace {

constexpr const char* kProgram = "quillon-convert: ";

std::string TaskLine(int number, int count, const CliTask& task, uint32_t elapsedMs) {
    std::string line = "[" + std::to_string(number) + "/" + std::to_string(count) + "] ";
    const std::string source = Printable(task.record.sourcePath);
    switch (task.state) {
        case CliTask::State::kConverted:
            line += "converted: " + source + " -> " + Printable(task.record.outputPath);
            if (!task.endedEarly.empty()) line += ", " + task.endedEarly;
            break;
        case CliTask::State::kSkipped:
            line += "skipped: " + source + " (exists: " + Printable(task.record.outputPath) + ")";
            break;
        case CliTask::State::kFailed:
            line += "failed: " + source + (task.detail.empty() ? "" : ": " + task.detail);
            break;
        case CliTask::State::kStopped:
            line += "stopped: " + source + " (unfinished output deleted)";
            break;
        case CliTask::State::kNotStarted:
        case CliTask::State::kRejected:
            line += "not converted: " + source;
            break;
    }
    return line + " (" + engine::FormatClockMs(elapsedMs) + ")";
}

std::string FailureDetail(const engine::TaskResult& result) {
    if (!result.cause.empty()) return Printable(result.cause);
    // The program's words first, the encoder's after them.
    if (result.noAudioStream) {
        std::string detail = GetLanguageText("MsgBox", "FailNoAudio");
        if (!result.lastEncoderLine.empty())
            detail += " (" + Printable(result.lastEncoderLine) + ")";
        return detail;
    }
    if (result.status == engine::TaskStatus::kFailedToStart) {
        std::string detail = GetLanguageText("MsgBox", "ConvertFailed");
        if (!result.lastEncoderLine.empty()) detail += " " + Printable(result.lastEncoderLine);
        return detail;
    }
    if (!result.lastEncoderLine.empty()) return Printable(result.lastEncoderLine);
    return "the encoder ended with code " + std::to_string(result.exitCode);
}

std::string Counter(const char* name, int number, int count) {
    return std::string(name) + " [" + std::to_string(number) + "/" + std::to_string(count) + "]";
}

// Turns what the runner tells into task states and the view. Threads: the
// runner calls one method at a time (from its worker threads and its own
// thread); the view locks for itself.
class SessionObserver : public engine::ParallelRunObserver {
public:
    SessionObserver(const std::vector<CliTask*>& tasks, const SessionSettings& settings,
                    ProgressView& view, std::FILE* lines)
        : tasks_(tasks), settings_(settings), view_(view), lines_(lines) {}

    void TaskStarted(const engine::RunningTask& task) override {
        startMs_[task.number] = engine::NowMs();
    }

    void TaskEnded(const engine::RunningTask& task, const engine::TaskResult& result) override {
        CliTask& cliTask = TaskAt(task.number);
        switch (result.status) {
            case engine::TaskStatus::kDone:
                cliTask.state =
                    result.skipped ? CliTask::State::kSkipped : CliTask::State::kConverted;
                if (!result.skipped) cliTask.endedEarly = engine::EndedEarlyText(result);
                break;
            case engine::TaskStatus::kStopped:
                cliTask.state = CliTask::State::kStopped;
                break;
            case engine::TaskStatus::kFailedToStart:
            case engine::TaskStatus::kEncoderFailed:
                cliTask.state = CliTask::State::kFailed;
                cliTask.detail = FailureDetail(result);
                break;
        }
        if (result.status == engine::TaskStatus::kEncoderFailed && result.inputError &&
            settings_.inputRejected) {
            // What a probe would have said: the file is rejected, not failed.
            cliTask.state = CliTask::State::kRejected;
            cliTask.detail = settings_.inputRejected(cliTask, *result.inputError);
            view_.PrintLine(
                stderr, kProgram + Printable(cliTask.record.sourcePath) + ": " + cliTask.detail);
            WriteJson(cliTask, task.number);
            return;
        }
        WriteJson(cliTask, task.number);
        const uint32_t elapsed = engine::NowMs() - startMs_[task.number];
        if (view_.GetMode() == ProgressView::Mode::Plain) {
            view_.PrintLine(lines_, TaskLine(task.startOrder, count_, cliTask, elapsed));
        } else if (view_.GetMode() == ProgressView::Mode::Live &&
                   cliTask.state == CliTask::State::kFailed) {
            view_.PrintLine(stderr, kProgram + TaskLine(task.startOrder, count_, cliTask, elapsed));
        }
    }

    void BatchChanged(const engine::BatchFigures& figures) override {
        count_ = figures.count;
        if (view_.GetMode() != ProgressView::Mode::Live || figures.running.empty()) return;
        if (settings_.jobs <= 1) {
            // One file at a time: the one live line of the progress window.
            const engine::RunningTask& task = figures.running.front();
            if (task.number != shownNumber_) {
                shownNumber_ = task.number;
                view_.TaskStarted(Counter("File", task.startOrder, figures.count), task.label);
            }
            view_.Progress(task.timeText, task.filePercent, figures.batchPercent);
            return;
        }
        std::vector<ProgressView::FileRow> rows;
        for (const engine::RunningTask& task : figures.running) {
            rows.push_back({Counter("File", task.startOrder, figures.count), task.label,
                            task.timeText, task.filePercent});
        }
        view_.ShowMany(
            rows,
            "[" + std::to_string(figures.finished) + "/" + std::to_string(figures.count) + "]",
            figures.batchPercent, figures.timeText);
    }

    void NoStreamNotice(int number, const std::string& text, const std::string&) override {
        view_.PrintLine(stderr,
                        kProgram + Printable(TaskAt(number).record.sourcePath) + ": " + text);
    }

    void BatchFinished(engine::BatchStep) override {}

private:
    void WriteJson(const CliTask& task, int number) {
        if (settings_.json == nullptr) return;
        const double seconds = (engine::NowMs() - startMs_[number]) / 1000.0;
        WriteJsonLine(*settings_.json, task, seconds);
    }

    // The job holds the records of these tasks, in the same order.
    CliTask& TaskAt(int number) const { return *tasks_[static_cast<std::size_t>(number - 1)]; }

    const std::vector<CliTask*>& tasks_;
    const SessionSettings& settings_;
    ProgressView& view_;
    std::FILE* const lines_;
    std::map<int, uint32_t> startMs_;
    int count_ = 0;
    int shownNumber_ = 0;
};

}  // namespace

void WriteJsonLine(JsonLineWriter& json, const CliTask& task, double seconds) {
    switch (task.state) {
        case CliTask::State::kConverted:
            // A file that ended early was converted; the reason says so.
            json.Write(task.record.sourcePath, task.record.outputPath, "converted", task.endedEarly,
                       seconds);
            break;
        case CliTask::State::kSkipped:
            json.Write(task.record.sourcePath, task.record.outputPath, "skipped",
                       "the output exists", seconds);
            break;
        case CliTask::State::kStopped:
            json.Write(task.record.sourcePath, "", "failed", "stopped", seconds);
            break;
        case CliTask::State::kFailed:
        case CliTask::State::kRejected:
            json.Write(task.record.sourcePath, "", "failed", task.detail, seconds);
            break;
        case CliTask::State::kNotStarted:
            json.Write(task.record.sourcePath, "", "failed", "not converted: the run was stopped",
                       0);
            break;
    }
}

engine::BatchStep RunBatchSession(const std::vector<CliTask*>& tasks, engine::ConversionJob& job,
                                  const std::string& outputFolder, const ProfileRecord& profile,
                                  const SessionSettings& settings, ProgressView& view,
                                  std::FILE* lines) {
    std::vector<engine::CMediaRecord*> records;
    records.reserve(tasks.size());
    for (CliTask* task : tasks) records.push_back(&task->record);
    engine::FillConversionJob(job, std::move(records), outputFolder, profile, false);
    job.naming = settings.naming;
    job.keepCover = settings.keepCover;
    if (settings.interrupted()) return engine::BatchStep::kStopped;

    auto admit = [&](int number) {
        if (settings.interrupted()) return engine::TaskAdmission::kStop;
        if (!settings.admit) return engine::TaskAdmission::kConvert;
        switch (settings.admit(*tasks[static_cast<std::size_t>(number - 1)])) {
            case Admission::kAdmitted:
                return settings.interrupted() ? engine::TaskAdmission::kStop
                                              : engine::TaskAdmission::kConvert;
            case Admission::kRejected:
                return engine::TaskAdmission::kSkip;
            case Admission::kUnknown:
                break;
        }
        return engine::TaskAdmission::kStop;
    };

    SessionObserver observer(tasks, settings, view, lines);
    engine::ParallelRunner runner(job, observer);
    if (!runner.Start(settings.jobs, admit)) return engine::BatchStep::kCompleted;
    // A stop that came while the batch began (Start clears the flag).
    if (settings.interrupted()) runner.RequestStop();
    const engine::BatchStep step = runner.Wait();
    view.Clear();
    return step;
}

}  // namespace cli
