/*
 * Runs the command line's tasks as one batch through the engine's parallel runner and reports what
 * becomes of each. RunBatchSession builds a conversion plan from the tasks' records and the
 * settings, wraps the caller's admit function so that an interruption stops admission, and hands a
 * SessionObserver to the runner. The runner calls the observer, which notes each task's start
 * time, writes JSON lines, prints lines for ended tasks and feeds the progress view either one
 * live line or many rows. Both the observer and the final outcome list pass outcomes through
 * AsTold, so an unreadable input is told as a rejection in both places. Task numbers are 1-based
 * positions in `tasks`.
 */
#include "cli/batch_session.h"

#include <map>

#include "cli/task_report.h"
#include "cli/terminal_text.h"
#include "converter/core/progress_text.h"
#include "converter/engine/batch/parallel_runner.h"
#include "converter/engine/text/clock_text.h"
#include "lingo/lingo.h"

namespace cli {
namespace {

constexpr const char* kProgram = "quillon-convert: ";

// How the command line tells an outcome: as the engine classified it, except
// that a file the encoder could not read is rejected, in the words a probe
// would have had for it.
engine::TaskOutcome AsTold(const engine::TaskOutcome& outcome, CliTask& task,
                           const SessionSettings& settings) {
    // The outcome stays as it is unless all four hold: it failed, the encoder failed, the result
    // carries an input error, and the settings give an inputRejected function. Without that
    // function the failure stays a failure.
    if (outcome.kind != engine::OutcomeKind::kFailed ||
        outcome.result.status != engine::TaskStatus::kEncoderFailed || !outcome.result.inputError ||
        !settings.inputRejected) {
        return outcome;
    }
    // The rejection keeps the task's number and takes its text from inputRejected for the input
    // error's verdict.
    return engine::RejectedOutcome(outcome.number,
                                   settings.inputRejected(task, *outcome.result.inputError));
}

ProgressView::Times TimesOf(const engine::RunningTask& task) {
    return {task.elapsedMs, task.remainingMs};
}

// For example, Counter("File", 3, 10) gives "File [3/10]".
std::string Counter(const char* name, int number, int count) {
    return std::string(name) + " [" + std::to_string(number) + "/" + std::to_string(count) + "]";
}

// Tells the view and the lines what the runner reports. Threads: the
// runner calls one method at a time (from its worker threads and its own
// thread); the view locks for itself.
class SessionObserver : public engine::ParallelRunObserver {
public:
    SessionObserver(const std::vector<CliTask*>& tasks, const SessionSettings& settings,
                    ProgressView& view, std::FILE* lines)
        : tasks_(tasks), settings_(settings), view_(view), lines_(lines) {}

    void TaskStarted(const engine::RunningTask& task) override {
        // Keyed by task number, with no lock: the runner calls one method at a time. ElapsedMs
        // reads this map, so a task that never started here has no entry.
        startMs_[task.number] = engine::NowMs();
    }

    void TaskEnded(const engine::RunningTask& task, const engine::TaskOutcome& ended) override {
        CliTask& cliTask = TaskAt(task.number);
        const engine::TaskOutcome outcome = AsTold(ended, cliTask, settings_);
        // The JSON line is written before the rejected case returns, so a rejected task gets a
        // JSON line but no task line.
        WriteJson(cliTask, outcome, task.number);
        if (outcome.kind == engine::OutcomeKind::kRejected) {
            // What a probe would have said: the file is rejected, not failed.
            view_.PrintLine(
                stderr, kProgram + Printable(cliTask.record.sourcePath) + ": " + outcome.rejection);
            return;
        }
        const uint32_t elapsed = ElapsedMs(task.number);
        // count_ is the batch count from the last BatchChanged, and 0 if none has come yet.
        const std::string line =
            TaskLine(task.startOrder, count_, cliTask.record.sourcePath, outcome, elapsed);
        // Plain mode prints every ended task's line to `lines`. Live mode prints only failures, to
        // stderr, behind the program prefix. Any other mode prints nothing here.
        if (view_.GetMode() == ProgressView::Mode::Plain) {
            view_.PrintLine(lines_, line);
        } else if (view_.GetMode() == ProgressView::Mode::Live &&
                   outcome.kind == engine::OutcomeKind::kFailed) {
            view_.PrintLine(stderr, kProgram + line);
        }
    }

    void BatchChanged(const engine::BatchFigures& figures) override {
        // Updated before the early return, so TaskEnded has the count in every mode.
        count_ = figures.count;
        if (view_.GetMode() != ProgressView::Mode::Live || figures.running.empty()) return;
        if (settings_.jobs <= 1) {
            // One file at a time: the one live line of the progress window.
            const engine::RunningTask& task = figures.running.front();
            // shownNumber_ starts at 0 and task numbers start at 1, so the first running task
            // always names itself. After that, ten updates for task 4 call TaskStarted once and
            // Progress ten times.
            if (task.number != shownNumber_) {
                shownNumber_ = task.number;
                view_.TaskStarted(Counter("File", task.startOrder, figures.count),
                                  TaskLabelText(task.label));
            }
            view_.Progress(TimesOf(task), task.filePercent, figures.batchPercent);
            return;
        }
        // Several jobs: one row per running task under a header such as "[3/10]" (finished/count),
        // with the whole batch's elapsed and remaining times.
        std::vector<ProgressView::FileRow> rows;
        for (const engine::RunningTask& task : figures.running) {
            rows.push_back({Counter("File", task.startOrder, figures.count),
                            TaskLabelText(task.label), TimesOf(task), task.filePercent});
        }
        view_.ShowMany(
            rows,
            "[" + std::to_string(figures.finished) + "/" + std::to_string(figures.count) + "]",
            figures.batchPercent, {figures.elapsedMs, figures.remainingMs});
    }

    void NoStreamNotice(int number) override {
        view_.PrintLine(stderr, kProgram + Printable(TaskAt(number).record.sourcePath) + ": " +
                                    core::kNoStreamNotice);
    }

    // Nothing to do here, because RunBatchSession takes the end step from runner.Wait.
    void BatchFinished(engine::BatchStep) override {}

private:
    void WriteJson(const CliTask& task, const engine::TaskOutcome& outcome, int number) {
        if (settings_.json == nullptr) return;
        // Seconds come from ElapsedMs, so a task that was never started here is written with 0.
        const double seconds = ElapsedMs(number) / 1000.0;
        WriteJsonLine(*settings_.json, task.record.sourcePath, outcome, seconds);
    }

    // Since task `number` started; 0 for one that another run converted,
    // which never started here.
    uint32_t ElapsedMs(int number) const {
        const auto started = startMs_.find(number);
        // This is a uint32_t difference of NowMs readings.
        return started == startMs_.end() ? 0 : engine::NowMs() - started->second;
    }

    // The plan holds the command line's CliTask objects only.
    CliTask& TaskAt(int number) const { return *tasks_[static_cast<std::size_t>(number - 1)]; }

    // The references are to RunBatchSession's arguments, and the observer lives only inside that
    // call.
    const std::vector<CliTask*>& tasks_;
    const SessionSettings& settings_;
    ProgressView& view_;
    std::FILE* const lines_;
    std::map<int, uint32_t> startMs_;
    int count_ = 0;
    int shownNumber_ = 0;
};

}  // namespace

std::string TaskLabelText(const std::optional<engine::TaskLabel>& label) {
    if (!label) return "";
    const char* key =
        label->activity == engine::TaskActivity::kMeasuring ? "MeasuringFile" : "CreatingFile";
    return std::string(GetLanguageText("DlgConverting", key)) + " " + label->fileName;
}

SessionEnd RunBatchSession(const std::vector<CliTask*>& tasks, const std::string& outputFolder,
                           const ProfileRecord& profile, const SessionSettings& settings,
                           ProgressView& view, std::FILE* lines) {
    // The plan gets pointers to the tasks' own records, so a worker's writes to a record (its
    // outputPath) land in the CliTask objects.
    std::vector<engine::CMediaRecord*> records;
    for (CliTask* task : tasks) records.push_back(&task->record);
    engine::ConversionPlan plan =
        engine::MakeConversionPlan(std::move(records), outputFolder, profile);
    plan.naming = settings.naming;
    plan.claimLeaseSeconds = settings.claimLeaseSeconds;
    plan.keepCover = settings.keepCover;
    plan.loudness = settings.loudness;
    SessionEnd end;
    // Outcomes are prefilled as numbers 1..n with default fields. An early return (a stop before
    // the start, or a Start that fails) still gives one outcome per task.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        end.outcomes.emplace_back().number = static_cast<int>(i) + 1;
    }
    if (settings.interrupted()) {
        end.step = engine::BatchStep::kStopped;
        return end;
    }

    // An interruption is checked before and after the caller's admit, which may take time to
    // probe. A kConvert verdict that comes back after a stop becomes Stop, and other verdicts pass
    // through.
    auto admit = [&](int number) {
        if (settings.interrupted()) return engine::TaskAdmission::Stop();
        if (!settings.admit) return engine::TaskAdmission::Convert();
        engine::TaskAdmission admission =
            settings.admit(*tasks[static_cast<std::size_t>(number - 1)]);
        if (admission.verdict == engine::TaskAdmission::Verdict::kConvert &&
            settings.interrupted()) {
            return engine::TaskAdmission::Stop();
        }
        return admission;
    };

    SessionObserver observer(tasks, settings, view, lines);
    engine::ParallelRunner runner(plan, observer);
    // When Start fails, `end` keeps its default kCompleted step and the prefilled outcomes.
    if (!runner.Start(settings.jobs, admit, settings.stop)) return end;
    end.step = runner.Wait();
    view.Clear();
    end.outcomes = runner.Outcomes();
    // AsTold is applied again to the runner's own outcomes, so the returned list agrees with what
    // the observer printed.
    for (engine::TaskOutcome& outcome : end.outcomes) {
        outcome = AsTold(outcome, *tasks[static_cast<std::size_t>(outcome.number - 1)], settings);
    }
    return end;
}

}  // namespace cli
