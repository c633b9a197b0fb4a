#include "converter/shell/batch/batch_starter.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <system_error>
#include <utility>

#include "converter/core/pattern_words.h"
#include "converter/core/settings.h"
#include "converter/engine/batch/parallel_runner.h"
#include "converter/shell/batch/batch_host.h"
#include "converter/shell/batch/converting_dlg.h"
#include "converter/shell/batch/desktop_notification.h"
#include "converter/shell/dialogs/open_or_say.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/skins/dialog_look.h"
#include "converter/shell/tasks/busy_line.h"
#include "converter/shell/tasks/task_list_pane.h"
#include "converter/skin/column_tree_ctrl.h"
#include "converter/skin/column_tree_ctrl_child.h"

namespace {

CBatchStarter::FolderChooser& Chooser() {
    static CBatchStarter::FolderChooser chooser;
    return chooser;
}

QString ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) {
    if (Chooser()) return Chooser()(parent, title, startFolder);
    return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
}

void TakeChecked(const QTreeWidgetItem* row, std::vector<engine::CMediaRecord*>& records) {
    engine::CMediaRecord* record = CTaskListPane::RecordOf(row);
    if (record != nullptr && row->checkState(0) == Qt::Checked) records.push_back(record);
    for (int i = 0; i < row->childCount(); ++i) TakeChecked(row->child(i), records);
}

bool FolderExists(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

}  // namespace

engine::OutputNaming NamingOf(const OutputSettings& output) {
    return {
        output.keepFolders, output.namePattern,
        output.skipExisting ? engine::ExistingOutput::kSkip : engine::ExistingOutput::kAddNumber};
}

CBatchStarter::CBatchStarter(IBatchHost& host)
    : QObject(&host.BatchWindow()), host_(host), window_(host.BatchWindow()) {}

void CBatchStarter::SetFolderChooser(FolderChooser chooser) {
    Chooser() = std::move(chooser);
}

void CBatchStarter::Browse() {
    // The dialog starts where the folder is now, without a trailing separator.
    QString start = QString::fromStdString(host_.OutputFolder()).trimmed();
    while (start.size() > 1 && start.endsWith(QLatin1Char('/'))) start.chop(1);
    const QString chosen = ChooseFolder(&window_, QStringLiteral("Select Output Folder"), start);
    if (chosen.isEmpty()) return;  // cancelled: the folder stays
    host_.ShowOutputFolder(chosen.toStdString());
}

void CBatchStarter::OpenFolder() {
    // A folder that nothing opens is said, with its path.
    OpenOrSay(&window_, host_.OutputFolder());
}

std::vector<engine::CMediaRecord*> CBatchStarter::CheckedRecords(const QTreeWidget& tree) {
    std::vector<engine::CMediaRecord*> records;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) TakeChecked(tree.topLevelItem(i), records);
    return records;
}

void CBatchStarter::Start() {
    CTaskListPane* pane = host_.TaskListPane();
    if (pane != nullptr && pane->IsProbing()) {
        // A batch takes the whole list: the files being read come first. The
        // wait is shown, with a way to call the start off.
        if (waitBox_ != nullptr) return;
        const uint64_t wait = ++startWaits_;
        ShowStartWait(*pane);
        pane->WhenIdle([this, wait] {
            if (wait != startWaits_) return;  // called off meanwhile
            CloseStartWait();
            StartNow();
        });
        return;
    }
    StartNow();
}

void CBatchStarter::ShowStartWait(const CTaskListPane& pane) {
    waitBox_ = new QMessageBox(QMessageBox::NoIcon, InfoCaption(), QString(), QMessageBox::Cancel,
                               &window_);
    waitBox_->setTextFormat(Qt::PlainText);
    waitBox_->button(QMessageBox::Cancel)->setText(UiText("MsgBox", "CancelStart"));
    ApplyDialogLook(waitBox_);
    // The files being read, as the busy line counts them, so that a file
    // that takes long is seen to be the reason.
    const auto showCount = [this, &pane] {
        if (waitBox_ == nullptr) return;
        const QString reading = pane.BusyLine() != nullptr ? pane.BusyLine()->text() : QString();
        waitBox_->setText(UiText("MsgBox", "StartWaitsForFiles") +
                          (reading.isEmpty() ? QString() : QStringLiteral("\n\n") + reading));
    };
    showCount();
    auto* ticker = new QTimer(waitBox_);
    connect(ticker, &QTimer::timeout, waitBox_, showCount);
    ticker->start(250);
    // Cancel, Esc or the box's close: no batch starts; the files go on being read.
    connect(waitBox_, &QDialog::finished, this, [this] {
        ++startWaits_;
        CloseStartWait();
    });
    waitBox_->open();
}

void CBatchStarter::CloseStartWait() {
    QMessageBox* box = std::exchange(waitBox_, nullptr);
    if (box == nullptr) return;
    box->disconnect(this);
    box->hide();
    box->deleteLater();
}

void CBatchStarter::StartNow() {
    host_.TakeTypedOutputFolder();
    host_.StopPlayerIfPlaying();
    const CTaskListPane* pane = host_.TaskListPane();
    if (pane == nullptr || pane->List() == nullptr || host_.CurrentProfile() == nullptr) return;
    std::vector<engine::CMediaRecord*> tasks = CheckedRecords(*pane->List()->GetTree());
    if (tasks.empty()) return;  // nothing to convert: no message, no window

    // Config.ini may hold a pattern the options would not take.
    if (!PatternUsable(host_.BatchSettings().output.namePattern)) return;
    const std::string folder = host_.OutputFolder();
    if (!FolderExists(folder)) {
        ShowMessage(&window_,
                    {MessageIcon::Warning, InfoCaption(), UiText("MsgBox", "DirNotExist"), {}});
        return;
    }
    CConvertingDlg progress(&window_);
    // "MultiThread" converts as many tasks at once as there are cores; without
    // it the tasks go one after the other.
    progress.SetParallelTasks(host_.BatchSettings().multiThread ? engine::DefaultJobCount() : 1);
    const Settings& settings = host_.BatchSettings();
    engine::ConversionPlan& plan = progress.Plan();
    plan = engine::MakeConversionPlan(std::move(tasks), folder, *host_.CurrentProfile());
    plan.loudness = {settings.loudness, settings.loudnessAlbum, settings.replayGainOnly};
    plan.naming = NamingOf(settings.output);
    plan.keepCover = settings.output.keepCover;
    progress.SetOpenOutputFolder(settings.openDestDir);
    RunBatch(progress);
}

bool CBatchStarter::PatternUsable(const std::string& pattern) {
    const engine::PatternFault fault = engine::CheckNamePattern(pattern);
    if (fault.kind == engine::PatternFault::Kind::kNone) return true;
    const QString text = UiText("MsgBox", "BadNamePattern")
                             .arg(QString::fromStdString(pattern),
                                  QString::fromStdString(core::PatternFaultWords(fault)));
    ShowMessage(&window_, {MessageIcon::Warning, InfoCaption(), text, {}});
    return false;
}

void CBatchStarter::RunBatch(CConvertingDlg& progress) {
    restingTitle_ = window_.windowTitle();
    connect(&progress, &CConvertingDlg::batchPercentChanged, this,
            &CBatchStarter::ShowBatchPercent);
    connect(&progress, &CConvertingDlg::batchEnded, this, [this](const QString& summary) {
        // Someone away from the window learns that the batch is over.
        if (!summary.isEmpty()) NotifyDesktop(restingTitle_, summary);
    });
    if (beforeRun_) beforeRun_(progress);
    host_.SetRunningProgressWindow(&progress);
    progress.exec();
    host_.SetRunningProgressWindow(nullptr);
    window_.setWindowTitle(restingTitle_);
    // The check box's last state is the open-folder choice from now on (and in
    // Config.ini at close). The task list stays as it was.
    host_.BatchSettings().openDestDir = progress.OpenOutputFolder();
}

void CBatchStarter::ShowBatchPercent(int percent) {
    // The task-bar entry of the minimised window tells how far the batch is.
    if (window_.isMinimized()) {
        window_.setWindowTitle(QStringLiteral("%1% \u2013 %2").arg(percent).arg(restingTitle_));
    } else if (window_.windowTitle() != restingTitle_) {
        window_.setWindowTitle(restingTitle_);
    }
}
