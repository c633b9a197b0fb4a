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

#include "converter/core/progress_text.h"
#include "converter/shell/batch/end_message.h"
#include "converter/shell/batch/shutdown_countdown_dlg.h"
#include "converter/shell/dialogs/open_or_say.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/skins/dialog_look.h"
#include "platform/desktop.h"

namespace {

constexpr int kStartDelayMs = 500;
constexpr int kWindowWidth = 470;
constexpr int kContentWidth = kWindowWidth - 40;
// A line whose task has ended, and the note about files without sound: their
// own looks, kept whatever style sheet the window is given.
const QString kIdleLineSheet = QStringLiteral("QLabel { color: #7a7f87; }");
const QString kNoticeSheet = QStringLiteral(
    "QLabel { color: #8a4b00; background: #fff4e0; border: 1px solid #f0c987;"
    " border-radius: 4px; padding: 4px 6px; }");
// Files without sound named in the window; the rest are counted.
constexpr int kNoticeLines = 3;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a task does, in the selected language, and the file it names.
QString Labelled(engine::TaskActivity activity, const QString& fileName) {
    const char* key =
        activity == engine::TaskActivity::kMeasuring ? "MeasuringFile" : "CreatingFile";
    return UiText("DlgConverting", key) + QLatin1Char(' ') + fileName;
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

    // The task lines: one now, more when the batch runs several tasks at once.
    linesLayout_ = new QVBoxLayout;
    linesLayout_->setSpacing(8);
    layout->addLayout(linesLayout_);
    AddTaskLines(1);
    file_ = lines_.front().label;
    fileBar_ = lines_.front().bar;

    batchBar_ = new QProgressBar(this);
    batchBar_->setRange(0, 100);
    batchBar_->setValue(0);
    batchBar_->setTextVisible(false);
    batchBar_->setFixedHeight(12);
    batchBar_->setObjectName(QStringLiteral("batchBar"));
    layout->addWidget(batchBar_);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("notice"));
    // Its own look, whatever look the window is given later.
    notice_->setStyleSheet(kNoticeSheet);
    notice_->setTextFormat(Qt::PlainText);
    notice_->setWordWrap(true);
    notice_->setFixedWidth(kContentWidth);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice_->hide();
    layout->addWidget(notice_);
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

void CConvertingDlg::AddTaskLines(int count) {
    for (int i = 0; i < count; ++i) {
        TaskLine line;
        line.label = new QLabel(this);
        line.label->setTextFormat(Qt::PlainText);
        line.label->setFixedWidth(kContentWidth);
        line.bar = new QProgressBar(this);
        line.bar->setRange(0, 100);
        line.bar->setValue(0);
        line.bar->setTextVisible(false);
        line.bar->setFixedHeight(12);
        auto* box = new QVBoxLayout;
        box->setSpacing(6);
        box->addWidget(line.label);
        box->addWidget(line.bar);
        linesLayout_->addLayout(box);
        lines_.push_back(line);
    }
}

CConvertingDlg::TaskLine* CConvertingDlg::LineFor(int number, bool take) {
    for (TaskLine& line : lines_) {
        if (line.number == number) return &line;
    }
    if (!take) return nullptr;
    for (TaskLine& line : lines_) {
        if (line.number == 0) {
            line.number = number;
            line.shown = number;
            line.bar->setValue(0);
            line.label->setStyleSheet(QString());
            return &line;
        }
    }
    return nullptr;
}

CConvertingDlg::TaskLine* CConvertingDlg::LineShowing(int number) {
    for (TaskLine& line : lines_) {
        if (line.number == number || (line.number == 0 && line.shown == number)) return &line;
    }
    return nullptr;
}

void CConvertingDlg::SetLineLabel(TaskLine& line, const QString& label) {
    // The name's end is what tells files apart ("s6(1).mp3"): a long one loses its middle.
    const QFontMetrics metrics(line.label->font());
    const QString shown = metrics.horizontalAdvance(label) <= kContentWidth
                              ? label
                              : metrics.elidedText(label, Qt::ElideMiddle, kContentWidth);
    line.label->setText(shown);
    line.label->setToolTip(shown == label ? QString() : label);
}

void CConvertingDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_) return;
    started_ = true;
    // A line for every task that may run at once, in place before the batch starts.
    const int atOnce = std::min<int>(parallelTasks_, static_cast<int>(plan_.tasks.size()));
    if (atOnce > TaskLineCount()) AddTaskLines(atOnce - TaskLineCount());
    // The controls take the batch's values when the window opens.
    openFolder_->setChecked(openOutputFolder_);
    file_->clear();
    time_->clear();
    QTimer::singleShot(kStartDelayMs, this, &CConvertingDlg::StartBatch);
}

void CConvertingDlg::StartBatch() {
    if (plan_.tasks.empty()) {
        // Nothing to convert: nothing would ever end the window otherwise.
        ended_ = true;
        Finish();
        return;
    }
    bridge_ = std::make_unique<CConvertingBridge>(this, static_cast<IBatchProgress*>(this));
    runner_ = std::make_unique<engine::ParallelRunner>(plan_, *bridge_);
    if (!runner_->Start(parallelTasks_)) {
        runner_.reset();
        ended_ = true;
        Finish();
    }
}

void CConvertingDlg::ShowFileLabel(const QString& label, int number) {
    SetLineLabel(lines_.front(), label);
    counter_->setText(QStringLiteral("%1 [%2/%3]")
                          .arg(UiText("DlgConverting", "File"))
                          .arg(number)
                          .arg(plan_.tasks.size()));
}

void CConvertingDlg::ShowProgress(int64_t elapsedMs, int64_t remainingMs, int filePercent,
                                  int batchPercent) {
    if (elapsedMs >= 0) time_->setText(FromUtf8(core::ClockLine(elapsedMs, remainingMs)));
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

QString CConvertingDlg::LabelText(const std::optional<engine::TaskLabel>& label) {
    return label ? Labelled(label->activity, FromUtf8(label->fileName)) : QString();
}

void CConvertingDlg::OnTaskStarted(const engine::RunningTask& task) {
    if (TaskLineCount() == 1) {
        lines_.front().number = lines_.front().shown = task.number;
        shownTask_ = task.number;
        ShowFileLabel(LabelText(task.label), task.number);
        return;
    }
    // Several at once: the task takes a line of its own until it ends.
    if (TaskLine* line = LineFor(task.number, true)) SetLineLabel(*line, LabelText(task.label));
}

void CConvertingDlg::OnBatchChanged(const engine::BatchFigures& figures) {
    if (TaskLineCount() == 1) {
        // One task at a time: its counter, label, own times and bar.
        if (figures.running.empty()) {
            ShowProgress(-1, -1, fileBar_->value(), figures.batchPercent);
            return;
        }
        const engine::RunningTask& shown = figures.running.front();
        if (shown.number != shownTask_) {
            shownTask_ = shown.number;
            lines_.front().number = lines_.front().shown = shown.number;
            ShowFileLabel(LabelText(shown.label), shown.number);
        }
        ShowProgress(shown.elapsedMs, shown.remainingMs, shown.filePercent, figures.batchPercent);
        return;
    }
    // Several at once: a line per running task, the batch's times, and the
    // files finished of all. A line whose task ended keeps showing it, greyed,
    // until the next task takes it.
    counter_->setText(QStringLiteral("%1 [%2/%3]")
                          .arg(UiText("DlgConverting", "Finished"))
                          .arg(figures.finished)
                          .arg(figures.count));
    time_->setText(FromUtf8(core::ClockLine(figures.elapsedMs, figures.remainingMs)));
    for (TaskLine& line : lines_) {
        if (line.number == 0) continue;
        const bool runs = std::any_of(figures.running.begin(), figures.running.end(),
                                      [&](const auto& task) { return task.number == line.number; });
        if (runs) continue;
        line.number = 0;
        line.label->setStyleSheet(kIdleLineSheet);
    }
    for (const engine::RunningTask& task : figures.running) {
        const bool known = LineFor(task.number, false) != nullptr;
        TaskLine* line = LineFor(task.number, true);
        if (line == nullptr) continue;
        // Its label, unless the start already gave it (the figures may come first).
        if (!known || line->label->text().isEmpty()) SetLineLabel(*line, LabelText(task.label));
        line->bar->setValue(std::max(line->bar->value(), std::clamp(task.filePercent, 0, 100)));
    }
    const int batch = NextBatchBarPosition(batchBar_->value(), figures.batchPercent);
    if (batch != batchBar_->value()) {
        batchBar_->setValue(batch);
        emit batchPercentChanged(batch);
    }
}

void CConvertingDlg::OnNoStreamNotice(int number) {
    if (number < 1 || number > static_cast<int>(plan_.tasks.size())) return;
    const QString path = FromUtf8(plan_.tasks[static_cast<std::size_t>(number - 1)]->sourcePath);
    // Told in the window, never in a box that would hold the batch until
    // someone clicks; the completion message names the file again.
    silentFiles_ << ShortName(FileNameOf(path)) + QStringLiteral(": ") +
                        QString::fromUtf8(core::kNoStreamNotice);
    notice_->setText(FirstLinesAndMore(silentFiles_, kNoticeLines).join(QLatin1Char('\n')));
    notice_->show();
}

void CConvertingDlg::OnTaskEnded(const engine::RunningTask& task,
                                 const engine::TaskOutcome& outcome) {
    // The end message is drawn from the runner's outcome list once the batch
    // has ended; here only the lines follow a converted file.
    if (!outcome.Converted()) return;
    // Its line may have been freed by newer figures already: it still shows it.
    TaskLine* line = LineShowing(task.number);
    if (TaskLineCount() == 1 && task.number == shownTask_) {
        FileDone();
    } else if (line != nullptr) {
        line->bar->setValue(100);
    }
    // The name the file got in the end (another "(n)" when its name was
    // taken meanwhile).
    if (line != nullptr && !outcome.outputPath.empty()) {
        SetLineLabel(*line, Labelled(engine::TaskActivity::kConverting,
                                     FileNameOf(FromUtf8(outcome.outputPath))));
    }
}

void CConvertingDlg::OnBatchFinished(engine::BatchStep step) {
    if (runner_ != nullptr) {
        runner_->Wait();  // every worker has ended: this returns at once
        outcomes_ = runner_->Outcomes();
    }
    ended_ = true;
    if (destroying_) return;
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
            CompleteBatch();
            break;
    }
}

void CConvertingDlg::CompleteBatch() {
    batchBar_->setValue(100);
    emit batchPercentChanged(100);
    const EndMessage message = CompletedBatchMessage(outcomes_, plan_.tasks);
    emit batchEnded(message.text);
    if (turnOff_->isChecked() && CShutdownCountdownDlg::Confirm(countdownSeconds_, this)) {
        platform::CurrentDesktop().RequestPowerOff();  // a refused request changes nothing
    }
    ShowMessage(this,
                {MessageIcon::None, QStringLiteral("Information"), message.text, message.details});
    if (openFolder_->isChecked()) OpenOrSay(this, plan_.outputFolder);
    Finish();
}

void CConvertingDlg::RequestStop() {
    if (ended_ || confirming_ || (runner_ != nullptr && runner_->StopRequested())) return;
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
    openOutputFolder_ = openFolder_->isChecked();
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
