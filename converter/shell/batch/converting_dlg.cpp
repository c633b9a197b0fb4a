#include "converter/shell/batch/converting_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "converter/engine/media_probe.h"
#include "converter/shell/batch/shutdown_countdown_dlg.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/skins/dialog_look.h"
#include "platform/desktop.h"

namespace {

constexpr int kStartDelayMs = 500;
// The completion message names at most this many skipped files; all are in its details.
constexpr int kSkippedNamesShown = 8;
constexpr int kWindowWidth = 470;

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The failed files' full paths, for the message's details.
QString FailedPaths(const std::vector<FailedTask>& failed) {
    QStringList paths;
    for (const FailedTask& task : failed)
        paths << task.sourcePath + QStringLiteral(": ") + task.cause;
    return paths.join(QLatin1Char('\n'));
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int NextFileBarPosition(int bar, int filePercent) {
    const int value = std::clamp(filePercent, 0, 100);
    return value > bar || bar >= 100 ? value : bar;
}

int NextBatchBarPosition(int bar, int batchPercent) {
    return std::max(bar, std::clamp(batchPercent, 0, 100));
}

CConvertingDlg::CConvertingDlg(QWidget* mainWindow) : QDialog(mainWindow), mainWindow_(mainWindow) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    BuildControls();
    setWindowTitle(UiText("DlgConverting", "Title"));
    openFolder_->setText(UiText("DlgConverting", "chkOpenDir"));
    turnOff_->setText(UiText("DlgConverting", "chkTurnOff"));
    stop_->setText(UiText("DlgConverting", "btnStop"));
    connect(stop_, &QPushButton::clicked, this, &CConvertingDlg::RequestStop);
}

CConvertingDlg::~CConvertingDlg() {
    // A window that goes while its batch runs stops it first; the workers'
    // hand-offs need this thread until the last one has ended.
    destroying_ = true;
    if (runner_ != nullptr) {
        runner_->RequestStop();
        while (!ended_) QApplication::processEvents(QEventLoop::AllEvents, 20);
        runner_->Wait();
    }
}

void CConvertingDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("counter"));
    time_ = new QLabel(this);
    time_->setProperty("role", "hint");
    time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(counter_);
    top->addStretch(1);
    top->addWidget(time_);
    layout->addLayout(top);

    file_ = new QLabel(this);
    file_->setMinimumWidth(kWindowWidth - 40);
    file_->setTextFormat(Qt::PlainText);
    layout->addWidget(file_);

    fileBar_ = new QProgressBar(this);
    batchBar_ = new QProgressBar(this);
    for (QProgressBar* bar : {fileBar_, batchBar_}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setFixedHeight(12);
        layout->addWidget(bar);
    }
    batchBar_->setObjectName(QStringLiteral("batchBar"));
    layout->addSpacing(4);

    openFolder_ = new QCheckBox(this);
    turnOff_ = new QCheckBox(this);
    layout->addWidget(openFolder_);
    layout->addWidget(turnOff_);

    auto* bottom = new QHBoxLayout;
    stop_ = new QPushButton(this);
    stop_->setAutoDefault(false);
    bottom->addStretch(1);
    bottom->addWidget(stop_);
    layout->addLayout(bottom);

    ApplyDialogLook(this);
    // The bars and check boxes in the main window's palette: the batch bar in
    // the accent colour, the file bar a step lighter.
    setStyleSheet(styleSheet() + QStringLiteral(R"(
QLabel#counter { font-weight: 600; }
QProgressBar { background: #e4e1dc; border: 1px solid #d0ccc5; border-radius: 5px; }
QProgressBar::chunk { background: #6d9be6; border-radius: 4px; }
QProgressBar#batchBar::chunk { background: #2f6fd6; }
QCheckBox { color: #23262b; spacing: 7px; }
)"));
    setFixedWidth(kWindowWidth);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // no resizing, no maximise box
}

void CConvertingDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_) return;
    started_ = true;
    // The controls take the job's values when the window opens.
    openFolder_->setChecked(job_.openOutputFolder);
    file_->clear();
    time_->clear();
    QTimer::singleShot(kStartDelayMs, this, &CConvertingDlg::StartBatch);
}

void CConvertingDlg::StartBatch() {
    if (job_.tasks.empty()) {
        // Nothing to convert: nothing would ever end the window otherwise.
        ended_ = true;
        Finish();
        return;
    }
    bridge_ = std::make_unique<CConvertingBridge>(this, static_cast<IBatchProgress*>(this));
    runner_ = std::make_unique<engine::ParallelRunner>(job_, *bridge_);
    if (!runner_->Start(parallelTasks_)) {
        runner_.reset();
        ended_ = true;
        Finish();
    }
}

void CConvertingDlg::ShowFileLabel(const QString& label, int number) {
    file_->setText(label);
    counter_->setText(QStringLiteral("%1 [%2/%3]")
                          .arg(UiText("DlgConverting", "File"))
                          .arg(number)
                          .arg(job_.tasks.size()));
}

void CConvertingDlg::ShowProgress(const QString& timeText, int filePercent, int batchPercent) {
    if (!timeText.isEmpty()) time_->setText(timeText);
    fileBar_->setValue(NextFileBarPosition(fileBar_->value(), filePercent));
    const int batch = NextBatchBarPosition(batchBar_->value(), batchPercent);
    if (batch != batchBar_->value()) {
        batchBar_->setValue(batch);
        emit batchPercentChanged(batch);
    }
}

void CConvertingDlg::FileDone() {
    fileBar_->setValue(100);
}

void CConvertingDlg::OnTaskStarted(const engine::RunningTask& task) {
    // Several tasks at once: the label, counter and file bar follow the one
    // that started first (OnBatchChanged).
    if (shownTask_ == 0 || parallelTasks_ == 1) {
        shownTask_ = task.number;
        ShowFileLabel(FromUtf8(task.label), task.number);
    }
}

void CConvertingDlg::OnBatchChanged(const engine::BatchFigures& figures) {
    if (figures.running.empty()) {
        ShowProgress({}, fileBar_->value(), figures.batchPercent);
        return;
    }
    const engine::RunningTask& shown = figures.running.front();
    if (shown.number != shownTask_) {
        shownTask_ = shown.number;
        ShowFileLabel(FromUtf8(shown.label), shown.number);
    }
    // One task: its own elapsed and remaining time; several: the batch's.
    const std::string& timeText = parallelTasks_ > 1 ? figures.timeText : shown.timeText;
    ShowProgress(FromUtf8(timeText), shown.filePercent, figures.batchPercent);
}

void CConvertingDlg::OnTaskEnded(const engine::RunningTask& task,
                                 const engine::TaskResult& result) {
    if (result.status == engine::TaskStatus::kDone && result.skipped) {
        const engine::CMediaRecord* record = job_.tasks[static_cast<std::size_t>(task.number - 1)];
        skippedByNumber_.push_back({task.number, FromUtf8(record->sourcePath)});
    } else if (result.status == engine::TaskStatus::kDone) {
        ++converted_;
        if (task.number == shownTask_) FileDone();
    } else if (result.status == engine::TaskStatus::kEncoderFailed) {
        const engine::CMediaRecord* record = job_.tasks[static_cast<std::size_t>(task.number - 1)];
        failedByNumber_.push_back(
            {task.number, {FromUtf8(record->sourcePath), FailureCause(result)}});
    }
}

void CConvertingDlg::OnBatchFinished(engine::BatchStep step) {
    if (runner_ != nullptr) runner_->Wait();  // every worker has ended: this returns at once
    ended_ = true;
    if (destroying_) return;
    std::sort(failedByNumber_.begin(), failedByNumber_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    failures_.clear();
    for (const auto& entry : failedByNumber_) failures_.push_back(entry.second);
    std::sort(skippedByNumber_.begin(), skippedByNumber_.end());
    skipped_.clear();
    for (const auto& entry : skippedByNumber_) skipped_ << entry.second;
    if (confirming_) {
        // The stop question is still open: its answer no longer matters.
        finishPending_ = true;
        pendingStep_ = step;
        return;
    }
    switch (step) {
        case engine::BatchStep::kFailedToStart: {
            const QString text = UiText("MsgBox", "ConvertFailed");
            emit batchEnded(text);
            ShowMessage(this, {MessageIcon::Warning, InfoCaption(), text, {}});
            Finish();
            break;
        }
        case engine::BatchStep::kStopped:
            // The worker removed the stopped task's unfinished file, and only
            // that: the window deletes nothing itself.
            emit batchEnded({});
            Finish();
            break;
        case engine::BatchStep::kCompleted:
        case engine::BatchStep::kConvertNext:
            CompleteBatch();
            break;
    }
}

void CConvertingDlg::CompleteBatch() {
    batchBar_->setValue(100);
    emit batchPercentChanged(100);
    const int count = static_cast<int>(job_.tasks.size());
    QString text = failures_.empty() ? UiText("MsgBox", "ConvertFinished")
                                     : CompletionText(converted_, count, failures_);
    QString details = failures_.empty() ? QString() : FailedPaths(failures_);
    if (!skipped_.isEmpty()) {
        text += QStringLiteral("\n\n") + SkippedText(count, skipped_);
        if (!details.isEmpty()) details += QLatin1Char('\n');
        details += skipped_.join(QLatin1Char('\n'));
    }
    emit batchEnded(text);
    if (turnOff_->isChecked() && CShutdownCountdownDlg::Confirm(countdownSeconds_, this)) {
        platform::CurrentDesktop().RequestPowerOff();  // a refused request changes nothing
    }
    ShowMessage(this, {MessageIcon::None, QStringLiteral("Information"), text, details});
    if (openFolder_->isChecked()) platform::CurrentDesktop().Open(job_.outputFolder);
    Finish();
}

QString CConvertingDlg::CompletionText(int converted, int count,
                                       const std::vector<FailedTask>& failed) {
    QString text = UiText("MsgBox", "ConvertFinishedFailures").arg(converted).arg(count);
    for (const FailedTask& task : failed) {
        text += QStringLiteral("\n\u2022 ") + FileNameOf(task.sourcePath) + QStringLiteral(": ") +
                task.cause;
    }
    return text;
}

QString CConvertingDlg::SkippedText(int count, const QStringList& skippedPaths) {
    QString text = UiText("MsgBox", "SkippedExisting").arg(skippedPaths.size()).arg(count);
    for (int i = 0; i < skippedPaths.size() && i < kSkippedNamesShown; ++i)
        text += QStringLiteral("\n\u2022 ") + FileNameOf(skippedPaths.at(i));
    if (skippedPaths.size() > kSkippedNamesShown) {
        text += QStringLiteral("\n") +
                UiText("MsgBox", "AndMoreFiles")
                    .replace(QStringLiteral("%1"),
                             QString::number(skippedPaths.size() - kSkippedNamesShown));
    }
    return text;
}

QString CConvertingDlg::FailureCause(const engine::TaskResult& result) {
    const std::string& input = result.inputError;
    if (input == engine::kProbeNoSuchFile) return UiText("MsgBox", "FailNoSuchFile");
    if (input == engine::kProbeNotRegularFile) return UiText("MsgBox", "FailNotRegularFile");
    if (!input.empty()) return UiText("MsgBox", "FailUnknownFormat");
    if (result.cause.starts_with("the profile is not an audio profile")) {
        return UiText("MsgBox", "FailNotAudioProfile");
    }
    if (!result.cause.empty())
        return UiText("MsgBox", "FailOutputFile").arg(FromUtf8(result.cause));
    if (!result.lastEncoderLine.empty()) {
        return UiText("MsgBox", "FailEncoder").arg(FromUtf8(result.lastEncoderLine));
    }
    return UiText("MsgBox", "FailEncoderSilent").arg(result.exitCode);
}

void CConvertingDlg::RequestStop() {
    if (ended_ || confirming_ || job_.stopRequested) return;
    QMessageBox box(QMessageBox::NoIcon, InfoCaption(), UiText("MsgBox", "StopConvert"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    ApplyDialogLook(&box);
    // The box runs its own event loop: the workers' hand-offs go on meanwhile.
    confirming_ = true;
    const bool yes = box.exec() == QMessageBox::Yes;
    confirming_ = false;
    if (yes && runner_ != nullptr && !ended_) runner_->RequestStop();
    if (finishPending_) {
        finishPending_ = false;
        OnBatchFinished(pendingStep_);
    }
}

void CConvertingDlg::Finish() {
    if (finishing_) return;
    finishing_ = true;
    job_.openOutputFolder = openFolder_->isChecked();
    accept();
}

void CConvertingDlg::closeEvent(QCloseEvent* event) {
    if (finishing_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    // The close box asks as Stop does; the window goes once the batch has ended.
    QTimer::singleShot(0, this, &CConvertingDlg::RequestStop);
}

void CConvertingDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CConvertingDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && mainWindow_ != nullptr) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimised = change->oldState().testFlag(Qt::WindowMinimized);
        // The batch goes to the task bar and comes back with the main window.
        // (Hiding this window instead would end its modal run.)
        if (isMinimized() && !mainWindow_->isMinimized()) {
            mainWindow_->showMinimized();
        } else if (wasMinimised && !isMinimized() && mainWindow_->isMinimized()) {
            mainWindow_->showNormal();
        }
    }
    QDialog::changeEvent(event);
}
