#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/batch/parallel_runner.h"
#include "converter/shell/batch/converting_bridge.h"

class QCheckBox;
class QVBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// The bar rules of the progress window. The file bar never moves back within a
// task and starts over with the next one (a bar at 100 takes any value); the
// batch bar only moves forward. Unknown (negative) percentages count as 0;
// values above 100 show a full bar.
int NextFileBarPosition(int bar, int filePercent);
int NextBatchBarPosition(int bar, int batchPercent);

// The modal window that runs one batch: it starts the conversion 500 ms after
// it opens, shows the running task (counter, file label, elapsed and remaining
// time, file and batch bars), lets the user stop, and at the end reports the
// outcome, opens the output folder and turns the computer off when asked.
// With several tasks at once it shows one line per running task (its file
// label and its own bar), the batch's times, and as counter the files finished
// of all.
//
// The tasks run through engine::ParallelRunner, one at a time by default. The
// workers' reports reach this window on the interface thread as posted,
// coalesced calls (CConvertingBridge): no worker ever waits for the window,
// and the window never waits for a worker. A file without sound is noted in the
// window (never a box that holds the batch) and named again at the end.
// Interface thread only.
class CConvertingDlg : public QDialog, private IBatchProgress {
    Q_OBJECT

public:
    // `mainWindow` is minimised and restored together with this window.
    explicit CConvertingDlg(QWidget* mainWindow);
    ~CConvertingDlg() override;

    // The batch; fill it before the window runs.
    engine::ConversionPlan& Plan() { return plan_; }
    // Open the output folder when the batch completes: the window's check box
    // starts from it, and it holds the box's last state once the window closed.
    bool OpenOutputFolder() const { return openOutputFolder_; }
    void SetOpenOutputFolder(bool open) { openOutputFolder_ = open; }
    // How many tasks convert at once (1: one after another, in list order).
    void SetParallelTasks(int count) { parallelTasks_ = count < 1 ? 1 : count; }
    // The seconds the user has to cancel turning the computer off (60).
    void SetTurnOffCountdown(int seconds) { countdownSeconds_ = seconds; }

    // The controls, by their role.
    QLabel* CounterLabel() const { return counter_; }
    QLabel* TimeLabel() const { return time_; }
    QLabel* FileLabel() const { return file_; }
    QProgressBar* FileBar() const { return fileBar_; }
    QProgressBar* BatchBar() const { return batchBar_; }
    QCheckBox* OpenFolderCheck() const { return openFolder_; }
    QCheckBox* TurnOffCheck() const { return turnOff_; }
    QPushButton* StopButton() const { return stop_; }
    // The task lines: line 0 is FileLabel()/FileBar(); there is one line per
    // task that may run at once (set when the batch starts).
    int TaskLineCount() const { return static_cast<int>(lines_.size()); }
    QLabel* TaskLineLabel(int line) const { return lines_.at(line).label; }
    QProgressBar* TaskLineBar(int line) const { return lines_.at(line).bar; }
    // The files without sound met so far, one line each (hidden while none).
    QLabel* NoticeLabel() const { return notice_; }

    // The hand-offs of the running task, applied on the interface thread.
    // ShowProgress leaves the time line as it is while `elapsedMs` is negative
    // (no figures yet); a negative `remainingMs` is unknown.
    void ShowFileLabel(const QString& label, int number);
    void ShowProgress(int64_t elapsedMs, int64_t remainingMs, int filePercent, int batchPercent);
    void FileDone();

    // A task line's words: "Creating name.mp3", "Measuring name.wav" (in the
    // selected language); empty while the task has named no file yet.
    static QString LabelText(const std::optional<engine::TaskLabel>& label);

    // What became of each task, in list order, once the batch has ended (the
    // end message is drawn from it); empty before.
    const std::vector<engine::TaskOutcome>& Outcomes() const { return outcomes_; }
    // True once every worker has ended.
    bool BatchHasEnded() const { return ended_; }

signals:
    // The batch percentage shown by the batch bar changed.
    void batchPercentChanged(int percent);
    // The batch has ended; `summary` is the completion or failure text, empty
    // after a stop.
    void batchEnded(const QString& summary);

public slots:
    // Stop and the window's close: asks, and on Yes stops every running encoder.
    void RequestStop();
    // Escape does not close the window.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One line of the window for one running task.
    struct TaskLine {
        QLabel* label = nullptr;
        QProgressBar* bar = nullptr;
        int number = 0;  // the task it shows while that runs; 0 when none
        int shown = 0;   // the task it shows, running or ended last
    };

    void BuildControls();
    void AddTaskLines(int count);
    // The line that shows task `number`, given a free one when it has none;
    // null when every line is taken.
    TaskLine* LineFor(int number, bool take);
    // The line that shows task `number`, running or just ended; null when none.
    TaskLine* LineShowing(int number);
    void SetLineLabel(TaskLine& line, const QString& label);
    void StartBatch();
    void OnTaskStarted(const engine::RunningTask& task) override;
    void OnNoStreamNotice(int number) override;
    void OnBatchChanged(const engine::BatchFigures& figures) override;
    void OnTaskEnded(const engine::RunningTask& task, const engine::TaskOutcome& outcome) override;
    void OnBatchFinished(engine::BatchStep step) override;
    void CompleteBatch();
    // Reads the open-folder box back and ends the window.
    void Finish();

    QWidget* mainWindow_;
    engine::ConversionPlan plan_;
    bool openOutputFolder_ = false;
    int parallelTasks_ = 1;
    int countdownSeconds_ = 60;
    std::unique_ptr<CConvertingBridge> bridge_;
    std::unique_ptr<engine::ParallelRunner> runner_;
    std::vector<engine::TaskOutcome> outcomes_;
    int shownTask_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool finishing_ = false;
    bool destroying_ = false;
    bool confirming_ = false;
    bool finishPending_ = false;
    engine::BatchStep pendingStep_ = engine::BatchStep::kCompleted;

    QLabel* counter_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* file_ = nullptr;
    QProgressBar* fileBar_ = nullptr;
    QProgressBar* batchBar_ = nullptr;
    QVBoxLayout* linesLayout_ = nullptr;
    std::vector<TaskLine> lines_;
    QLabel* notice_ = nullptr;
    QStringList silentFiles_;
    QCheckBox* openFolder_ = nullptr;
    QCheckBox* turnOff_ = nullptr;
    QPushButton* stop_ = nullptr;
};
