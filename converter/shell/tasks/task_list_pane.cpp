#include "converter/shell/tasks/task_list_pane.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "converter/core/refusal_words.h"
#include "converter/engine/input/folder_walk.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/dialogs/trim_setting_dlg.h"
#include "converter/shell/tasks/add_walker.h"
#include "converter/shell/tasks/album_tracks.h"
#include "converter/shell/tasks/busy_line.h"
#include "converter/shell/tasks/preview_state.h"
#include "converter/shell/tasks/task_adder.h"
#include "converter/skin/column_tree_ctrl.h"

namespace {

constexpr int kRecordRole = Qt::UserRole;
// A box lists at most this many names; the rest are in its details.
constexpr int kNamesInRejectionText = 12;
// How often the busy line shows the count of files a walk has found.
constexpr int kWalkProgressMs = 100;

CTaskListPane::MenuChooser& TestMenuChooser() {
    static CTaskListPane::MenuChooser chooser;
    return chooser;
}

CTaskListPane::FolderChooser& TestFolderChooser() {
    static CTaskListPane::FolderChooser chooser;
    return chooser;
}

bool IsMissing(const FileRejection& rejection) {
    return !rejection.sheetRefusal && rejection.verdict == engine::ProbeVerdict::kNoSuchFile;
}

// The file was turned away for its format (the encoder's own verdicts), or
// is missing: what the box's "unknown or damaged" headline stands for.
bool IsFormatOrMissing(const FileRejection& rejection) {
    if (rejection.sheetRefusal) return false;
    switch (rejection.verdict) {
        case engine::ProbeVerdict::kNotRegularFile:
        case engine::ProbeVerdict::kTimedOut:
            return false;
        case engine::ProbeVerdict::kUnknownFormat:
        case engine::ProbeVerdict::kNoCodecParameters:
        case engine::ProbeVerdict::kNoSuchFile:
        case engine::ProbeVerdict::kLength:
        case engine::ProbeVerdict::kLengthUnknown:
        case engine::ProbeVerdict::kNoAnswer:
        case engine::ProbeVerdict::kStopped:
            break;
    }
    return true;
}

// Why a file was turned away, beside its name in the box; empty for the
// encoder's own verdicts when the box's headline stands for them.
QString RejectionWords(const FileRejection& rejection, bool headlineSaysFormat) {
    if (rejection.sheetRefusal) {
        return UiText("MsgBox", "CueSheetRefused")
            .arg(QString::fromStdString(core::CueRefusalWords(*rejection.sheetRefusal)));
    }
    if (!IsFormatOrMissing(rejection)) {
        return QString::fromStdString(core::ProbeVerdictWords(rejection.verdict));
    }
    return headlineSaysFormat ? QString() : UiText("MsgBox", "FailUnknownFormat");
}

// The box's headline: the one cause every file shares, else a plain "not added".
QString RejectionHeadline(const std::vector<FileRejection>& reasons, bool allMissing) {
    if (allMissing) return UiText("MsgBox", "FileNotExist");
    if (std::all_of(reasons.begin(), reasons.end(), IsFormatOrMissing)) {
        return UiText("MsgBox", "UnknownFormat");
    }
    return UiText("MsgBox", reasons.size() == 1 ? "NotAddedOne" : "NotAddedMany");
}

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The name as shown: bytes that are not UTF-8 are replaced, so this text
// never stands for the file itself.
QString FileNameOf(const std::string& path) {
    return FileNameOf(QString::fromStdString(path));
}

}  // namespace

CTaskListPane::CTaskListPane(CColumnTreeCtrl* list, QWidget* dialogParent, IPreviewState* preview,
                             ProbeWorkers::ProbeFn probe, int maxParallel, QObject* parent)
    : QObject(parent), list_(list), dialogParent_(dialogParent), preview_(preview) {
    adder_ = new CTaskAdder([this](const CTaskAdder::AcceptedFile& file) { AppendRow(file); },
                            WithAlbumTracks(std::move(probe)), maxParallel, this);
    walker_ = new CAddWalker([this](std::span<const engine::AddedInput> part, bool first,
                                    bool last) { OnWalked(part, first, last); },
                             this);
    busyLine_ = new CBusyLine(list_);
    walkProgress_ = new QTimer(this);
    walkProgress_->setInterval(kWalkProgressMs);
    connect(walkProgress_, &QTimer::timeout, this, &CTaskListPane::ShowWalkProgress);
    connect(adder_, &CTaskAdder::filesRejected, this, &CTaskListPane::OnRejected);
    connect(adder_, &CTaskAdder::busyChanged, this, &CTaskListPane::OnBusyChanged);
    connect(walker_, &CAddWalker::busyChanged, this, &CTaskListPane::OnBusyChanged);
    connect(adder_, &CTaskAdder::progressChanged, this, [this](int done, int total) {
        // While folders are walked the line counts what they hold.
        if (!walker_->IsBusy()) busyLine_->ShowProgress(done, total);
    });
    connect(list_, &CColumnTreeCtrl::selectionChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelectionChanged(current); });
    connect(list_, &CColumnTreeCtrl::itemDeleted, this, &CTaskListPane::OnItemDeleted);
    connect(list_, &CColumnTreeCtrl::keyDown, this, &CTaskListPane::OnKeyDown);
    connect(list_, &CColumnTreeCtrl::rightClicked, this, &CTaskListPane::ShowContextMenu);
}

CTaskListPane::~CTaskListPane() {
    // The list may be gone already (it goes with the window): nothing may reach it.
    disconnect(adder_, nullptr, this, nullptr);
    disconnect(walker_, nullptr, this, nullptr);
    adder_->Shutdown();
    delete walker_;  // its thread ends before the rest goes
    if (!list_) return;
    // Rows that outlive the pane must not point at freed records. The views
    // are not told of each row (each would look its row up: the square of a
    // long list); the rows' text is unchanged.
    const QSignalBlocker quiet(list_->GetTree()->model());
    for (auto& [row, record] : records_)
        const_cast<QTreeWidgetItem*>(row)->setData(0, kRecordRole, QVariant());
}

void CTaskListPane::SetUp() {
    CCustomTreeChildCtrl* tree = list_->GetTree();
    // Every row is a top-level row: no room is kept for expand buttons.
    tree->setRootIsDecorated(false);
    tree->SetFullRowSelect(true);
    // The file names take the width the times leave free: no empty stub at the right.
    list_->SetFirstColumnFillsWidth(true);
    list_->AddColumn(0, ColumnAlign::Left, 220, UiText("MainUI", "treeSource"));
    list_->AddColumn(1, ColumnAlign::Left, 90, UiText("MainUI", "treeLength"));
    list_->AddColumn(2, ColumnAlign::Center, 90, UiText("MainUI", "treeStartTime"));
    list_->AddColumn(3, ColumnAlign::Right, 90, UiText("MainUI", "treeEndTime"));
    list_->SetDropTarget([this](const std::string& path) { DropPath(path); });
    ShowOrHide();
}

void CTaskListPane::DropPath(const std::string& path) {
    // The list hands a drop over one path per call, all within one event; the
    // paths gathered until control returns to the event loop are one add.
    if (droppedPaths_.empty()) {
        QTimer::singleShot(0, this, [this] { AddPaths(std::exchange(droppedPaths_, {})); });
    }
    droppedPaths_.push_back(path);
}

void CTaskListPane::TakeDropsOn(QWidget* window) {
    if (dropWindow_) dropWindow_->removeEventFilter(this);
    dropWindow_ = window;
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool CTaskListPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched != dropWindow_) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<std::string> paths = CColumnTreeCtrl::LocalFilesOf(drop->mimeData());
    if (paths.empty()) {
        event->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) AddPaths(paths);
    return true;
}

void CTaskListPane::AddPaths(const std::vector<std::string>& paths) {
    // Folders are walked off this thread; the files come back in OnWalked().
    walker_->Walk(paths);
    ShowOrHide();
}

void CTaskListPane::OnWalked(std::span<const engine::AddedInput> part, bool first, bool last) {
    if (first) addedOfWalk_ = false;
    std::vector<CTaskAdder::AddedPath> added;
    added.reserve(part.size());
    for (const engine::AddedInput& input : part) {
        if (input.emptyFolder) {
            emptyFolders_ << QString::fromStdString(input.path);
        } else if (input.unreadableError != 0) {
            unreadable_ << QStringLiteral("%1 (%2)").arg(
                QString::fromStdString(input.path),
                QString::fromLocal8Bit(std::strerror(input.unreadableError)));
        } else {
            added.push_back({input.path, input.addedFolder});
        }
    }
    // The parts of one add stay one add: its rejected files share one box.
    adder_->AddPaths(added, addedOfWalk_);
    addedOfWalk_ = addedOfWalk_ || !added.empty();
    ShowOrHide();
    if (!last) return;
    TellWalkFindings(std::exchange(emptyFolders_, {}), std::exchange(unreadable_, {}));
    // The walks are over: what waits for them goes on to wait for the probes.
    if (walker_->IsBusy()) return;
    for (auto& action : std::exchange(whenWalked_, {})) adder_->WhenIdle(std::move(action));
}

void CTaskListPane::TellWalkFindings(const QStringList& emptyFolders,
                                     const QStringList& unreadable) {
    if (!emptyFolders.isEmpty()) {
        ShowMessage(dialogParent_, {MessageIcon::Warning, InfoCaption(),
                                    UiText("MsgBox", "ChosenFolderEmpty") + QStringLiteral("\n\n") +
                                        emptyFolders.join(QLatin1Char('\n')),
                                    QString()});
    }
    if (unreadable.isEmpty()) return;
    ShellMessage message{
        MessageIcon::Warning, InfoCaption(),
        UiText("MsgBox", "FolderUnreadable") + QStringLiteral("\n\n") +
            FirstLinesAndMore(unreadable, kNamesInRejectionText).join(QLatin1Char('\n')),
        QString()};
    if (unreadable.size() > 1) message.details = unreadable.join(QLatin1Char('\n'));
    ShowMessage(dialogParent_, message);
}

void CTaskListPane::ShowWalkProgress() {
    busyLine_->ShowFound(walker_->FoundCount());
}

void CTaskListPane::AddFolderWithDialog() {
    const QString folder = TestFolderChooser() ? TestFolderChooser()(dialogParent_)
                                               : QFileDialog::getExistingDirectory(
                                                     dialogParent_, QStringLiteral("Add Folder"),
                                                     lastFolder_, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return;
    lastFolder_ = folder;
    AddFiles({folder});
}

void CTaskListPane::SetFolderChooser(FolderChooser chooser) {
    TestFolderChooser() = std::move(chooser);
}

const engine::CMediaRecord* CTaskListPane::SelectedRecord() const {
    return RecordOf(list_->GetTree()->currentItem());
}

void CTaskListPane::AddFiles(const QStringList& paths) {
    std::vector<std::string> bytes;
    bytes.reserve(paths.size());
    for (const QString& path : paths) bytes.push_back(QFile::encodeName(path).toStdString());
    AddPaths(bytes);
}

void CTaskListPane::AddWithDialog() {
    AddPaths(CMediaFileDialog::FileSystemBytes(fileDialog_.Choose(dialogParent_)));
}

void CTaskListPane::AppendRow(const CTaskAdder::AcceptedFile& file) {
    const std::string& path = file.path;
    const ProbeAnswer& answer = file.answer;
    // A cue sheet, or an album file with one inside: a row per track, each
    // with its title and its own length.
    if (!answer.tracks.empty()) {
        for (const engine::CMediaRecord& track : answer.tracks) {
            const QString length = QString::fromStdString(track.duration);
            const QString title = QString::fromStdString(track.title);
            auto record = std::make_unique<engine::CMediaRecord>(track);
            if (record->addedFolder.empty()) record->addedFolder = file.addedFolder;
            AppendRecord(std::move(record), title, length);
        }
        return;
    }
    const engine::ProbeOutcome& probed = answer.outcome;
    auto record = std::make_unique<engine::CMediaRecord>(path, probed.length);
    // "00:05:00" standing for a length the encoder did not know is no length
    // that a trim may be checked against.
    record->lengthUnknown = probed.LengthUnknown();
    record->addedFolder = file.addedFolder;
    record->tags = probed.tags;
    AppendRecord(std::move(record), FileNameOf(path), QString::fromStdString(probed.length));
}

void CTaskListPane::AppendRecord(std::unique_ptr<engine::CMediaRecord> record, const QString& name,
                                 const QString& probeText) {
    auto* row = new QTreeWidgetItem();
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Checked);
    row->setData(0, kRecordRole, QVariant::fromValue<void*>(record.get()));
    list_->SetCellText(row, 0, name);
    list_->SetCellText(row, 1, probeText);
    list_->SetCellText(row, 2, QStringLiteral("00:00:00"));
    list_->SetCellText(row, 3, probeText);
    records_.emplace(row, std::move(record));
    list_->GetTree()->addTopLevelItem(row);
    ShowOrHide();
}

void CTaskListPane::OnRejected(const QStringList& paths,
                               const std::vector<FileRejection>& reasons) {
    // One line per file: its name, and the probe's own words when they are not
    // the encoder's verdicts that the message itself stands for.
    // A file that is not there is told so, not as a file of unknown format.
    const bool allMissing = std::all_of(reasons.begin(), reasons.end(), IsMissing);
    const bool headlineSaysFormat =
        !allMissing && std::all_of(reasons.begin(), reasons.end(), IsFormatOrMissing);
    QStringList lines;
    for (int i = 0; i < paths.size(); ++i) {
        QString line = FileNameOf(paths.at(i));
        const FileRejection& reason = reasons.at(static_cast<std::size_t>(i));
        if (IsMissing(reason) && !allMissing) {
            line += QStringLiteral(" (%1)").arg(UiText("MsgBox", "FileNotExist"));
        } else if (const QString words = RejectionWords(reason, headlineSaysFormat || allMissing);
                   !words.isEmpty()) {
            line += QStringLiteral(" (%1)").arg(words);
        }
        lines << line;
    }
    ShellMessage message{MessageIcon::Warning, InfoCaption(),
                         RejectionHeadline(reasons, allMissing), QString()};
    message.text += QStringLiteral("\n\n") +
                    FirstLinesAndMore(lines, kNamesInRejectionText).join(QLatin1Char('\n'));
    if (paths.size() > 1) message.details = paths.join(QLatin1Char('\n'));
    ShowMessage(dialogParent_, message);
}

void CTaskListPane::OnBusyChanged() {
    const bool busy = IsProbing();
    if (walker_->IsBusy()) {
        walkProgress_->start();
        ShowWalkProgress();
    } else {
        walkProgress_->stop();
        if (adder_->IsBusy()) busyLine_->ShowProgress(adder_->DoneCount(), adder_->TotalCount());
    }
    if (busy) {
        list_->setCursor(Qt::BusyCursor);
    } else {
        list_->unsetCursor();
        busyLine_->hide();
    }
    ShowOrHide();
}

engine::CMediaRecord* CTaskListPane::RecordOf(const QTreeWidgetItem* row) {
    return row ? static_cast<engine::CMediaRecord*>(row->data(0, kRecordRole).value<void*>())
               : nullptr;
}

void CTaskListPane::OnSelectionChanged(QTreeWidgetItem* current) {
    const engine::CMediaRecord* record = RecordOf(current);
    if (!record) return;
    emit selectedDurationChanged(QString::fromStdString(record->duration));
}

void CTaskListPane::OnItemDeleted(QTreeWidgetItem* row) {
    if (preview_ && row == preview_->PreviewItem() && preview_->IsPlaying()) preview_->StopPlayer();
    row->setData(0, kRecordRole, QVariant());
    records_.erase(row);
}

void CTaskListPane::OnKeyDown(int key) {
    if (key != Qt::Key_Delete) return;
    RemoveSelected();
}

void CTaskListPane::RemoveSelected() {
    RemoveRow(list_->GetTree()->currentItem());
}

void CTaskListPane::RemoveRow(QTreeWidgetItem* row) {
    if (!row) return;
    QTreeWidgetItem* parentRow = row->parent();
    delete row;
    if (parentRow && parentRow->childCount() == 0) delete parentRow;
    // The last row gone while files are still read: they go too, as with Clear All.
    if (RowCount() == 0) DropAdds();
    list_->GetTree()->viewport()->update();
    ShowOrHide();
}

void CTaskListPane::ClearAll() {
    if (preview_ && preview_->IsPlaying()) preview_->StopPlayer();
    CCustomTreeChildCtrl* tree = list_->GetTree();
    {
        // The views are not told of each row: they all go at once below.
        const QSignalBlocker quiet(tree->model());
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setData(0, kRecordRole, QVariant());
    }
    tree->clear();
    records_.clear();
    // Files still being read would come back as rows after the list was
    // cleared; what waited for them (Start) goes on with the empty list.
    DropAdds();
    ShowOrHide();
}

void CTaskListPane::SetAllChecked(bool checked) {
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    CCustomTreeChildCtrl* tree = list_->GetTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        for (int j = 0; j < row->childCount(); ++j) row->child(j)->setCheckState(0, state);
        row->setCheckState(0, state);
    }
}

void CTaskListPane::TrimRow(QTreeWidgetItem* row) {
    engine::CMediaRecord* record = RecordOf(row);
    if (!record) return;
    CTrimSettingDlg dialog(*record, dialogParent_);
    if (dialog.exec() != QDialog::Accepted) return;
    list_->SetCellText(row, 2, QString::fromStdString(record->trimStart));
    list_->SetCellText(row, 3, QString::fromStdString(record->trimEnd));
    // The list reports a changed row text for its first cell only; the other
    // cells are painted from that text too.
    list_->GetTree()->viewport()->update();
}

void CTaskListPane::RunCommand(int command, const QPoint& viewportPos) {
    QTreeWidgetItem* row = list_->GetTree()->itemAt(viewportPos);
    switch (command) {
        case kAddMediaFiles:
            AddWithDialog();
            break;
        case kAddFolder:
            AddFolderWithDialog();
            break;
        case kClearAll:
            ClearAll();
            break;
        case kStartTime:
        case kEndTime:
            TrimRow(row);
            break;
        case kRemove:
            RemoveRow(row);
            break;
        case kCheckAll:
        case kUncheckAll:
            SetAllChecked(command == kCheckAll);
            break;
        default:
            break;
    }
}

void CTaskListPane::ShowContextMenu(const QPoint& globalPos) {
    QMenu menu(list_);
    const struct {
        const char* text;
        int command;
    } entries[] = {
        {"Add Media Files", kAddMediaFiles},
        {"Add Folder\u2026", kAddFolder},
        {nullptr, 0},
        {"Remove", kRemove},
        {"Clear All", kClearAll},
        {nullptr, 0},
        {"Check All", kCheckAll},
        {"Uncheck All", kUncheckAll},
        {nullptr, 0},
        {"Start Time", kStartTime},
        {"End Time", kEndTime},
    };
    for (const auto& entry : entries) {
        if (!entry.text) {
            menu.addSeparator();
            continue;
        }
        menu.addAction(QString::fromUtf8(entry.text))->setData(entry.command);
    }
    // The row is the one under the point where the menu opened, found once the
    // menu has closed; the right click itself does not select it.
    const QPoint viewportPos = list_->GetTree()->viewport()->mapFromGlobal(globalPos);
    QAction* chosen = TestMenuChooser() ? TestMenuChooser()(menu) : menu.exec(globalPos);
    if (chosen) RunCommand(chosen->data().toInt(), viewportPos);
}

void CTaskListPane::SetMenuChooser(MenuChooser chooser) {
    TestMenuChooser() = std::move(chooser);
}

void CTaskListPane::DropAdds() {
    walker_->DropAll();
    emptyFolders_.clear();
    unreadable_.clear();
    for (auto& action : std::exchange(whenWalked_, {})) adder_->WhenIdle(std::move(action));
    adder_->DropAll();
}

void CTaskListPane::ShowOrHide() {
    list_->setVisible(RowCount() > 0 || IsProbing());
}

int CTaskListPane::RowCount() const {
    return list_->GetTree()->topLevelItemCount();
}

bool CTaskListPane::IsProbing() const {
    return walker_->IsBusy() || adder_->IsBusy();
}

void CTaskListPane::WhenIdle(std::function<void()> action) {
    if (walker_->IsBusy()) {
        whenWalked_.push_back(std::move(action));
        return;
    }
    adder_->WhenIdle(std::move(action));
}

void CTaskListPane::Shutdown() {
    droppedPaths_.clear();
    whenWalked_.clear();
    walker_->DropAll();
    adder_->Shutdown();
}

std::vector<std::string> CTaskListPane::FilesFromArguments(
    const std::vector<std::string>& arguments) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.starts_with('-')) continue;
        if (argument.empty()) continue;
        if (argument.starts_with("file://")) {
            // Bytes that are not UTF-8 survive in an address percent-encoded.
            std::string local = CColumnTreeCtrl::LocalFileOf(
                QUrl::fromEncoded(QByteArray::fromStdString(argument)));
            if (!local.empty()) files.push_back(std::move(local));
            continue;
        }
        // The bytes as given, made absolute without going through text.
        std::filesystem::path path(argument);
        if (path.is_relative()) path = std::filesystem::current_path() / path;
        files.push_back(path.string());
    }
    return files;
}
