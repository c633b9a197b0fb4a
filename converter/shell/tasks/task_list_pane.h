#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "converter/engine/input/folder_walk.h"
#include "converter/engine/task/media_record.h"
#include "converter/shell/tasks/media_file_dialog.h"
#include "converter/shell/tasks/probe_workers.h"
#include "converter/shell/tasks/task_adder.h"
#include "converter/skin/column_tree_ctrl.h"

class CAddWalker;
class CBusyLine;

class IPreviewState;
class QMenu;
class QTimer;
class QAction;
class QTreeWidgetItem;
class QWidget;

// The task list of the main window: one row per task with its file name,
// length, start and end time and a check box; each row owns its CMediaRecord.
// Files come in by the Add button, the context menu, drops on the list or the
// window and the command line, all through AddFiles(); their folders are
// walked and their files probed off the interface thread, and they become rows
// in the order they were added. While folders are walked or files probed a
// busy line shows at the bottom of the list. The list is shown
// only while it holds rows or files are being read.
// Interface thread only.
class CTaskListPane : public QObject {
    Q_OBJECT
public:
    // Commands of the list's context menu.
    enum Command {
        kAddMediaFiles = 32790,
        kAddFolder = 32791,
        kRemove = 32772,
        kClearAll = 32773,
        kCheckAll = 32788,
        kUncheckAll = 32789,
        kStartTime = 32774,
        kEndTime = 32775,
    };

    // `dialogParent` is the window over which dialogs and boxes open; `preview`
    // may be null while there is no preview.
    CTaskListPane(CColumnTreeCtrl* list, QWidget* dialogParent, IPreviewState* preview,
                  ProbeWorkers::ProbeFn probe = EngineProbe(),
                  int maxParallel = ProbeWorkers::DefaultParallel(), QObject* parent = nullptr);
    ~CTaskListPane() override;

    // Styles, the four columns and the drop target; hides the empty list.
    void SetUp();

    // One add: each path (file system bytes, not always UTF-8) is probed and
    // becomes a row or a rejection; a folder stands for every media file
    // below it (engine::WalkMediaFolder), whose rows remember the folder. Rows
    // keep the bytes; only the shown name has bytes that are not UTF-8 replaced.
    void AddPaths(const std::vector<std::string>& paths);
    // The same for names held as text (encoded as the file system wants).
    void AddFiles(const QStringList& paths);
    // "Add Folder...": the folder dialog, then AddFiles() with its choice.
    void AddFolderWithDialog();
    // The Add button: the file dialog, then AddFiles() with its choice.
    void AddWithDialog();
    // Takes the local files dropped anywhere on `window` (which accepts drops)
    // as one add each; the empty list is hidden, so drops then land there.
    void TakeDropsOn(QWidget* window);

    void RemoveSelected();
    void RemoveRow(QTreeWidgetItem* row);
    void ClearAll();
    void SetAllChecked(bool checked);
    // Opens the trim dialog on the row's task; refreshes its cells after OK.
    void TrimRow(QTreeWidgetItem* row);

    // Runs a context-menu command for the row under `viewportPos` of the tree.
    void RunCommand(int command, const QPoint& viewportPos);
    // The menu itself, at a global position.
    void ShowContextMenu(const QPoint& globalPos);

    void ShowOrHide();
    int RowCount() const;

    // Walks or probes still running or waiting: a batch must not start from a
    // half-read list. Start calls WhenIdle() and so waits for the files
    // already added.
    bool IsProbing() const;
    void WhenIdle(std::function<void()> action);
    // For the window's close: no probe result is taken any more.
    void Shutdown();

    static engine::CMediaRecord* RecordOf(const QTreeWidgetItem* row);
    // The selected row's task; null without one.
    const engine::CMediaRecord* SelectedRecord() const;
    CColumnTreeCtrl* List() const { return list_.data(); }
    CBusyLine* BusyLine() const { return busyLine_; }

    // Picks the entry of the context menu (tests); empty: the menu is shown.
    using MenuChooser = std::function<QAction*(QMenu& menu)>;
    static void SetMenuChooser(MenuChooser chooser);
    // Picks the folder of "Add Folder..." (tests); empty: the folder dialog.
    using FolderChooser = std::function<QString(QWidget* parent)>;
    static void SetFolderChooser(FolderChooser chooser);

    // Command-line arguments (main's own bytes) after the program name as
    // absolute file paths ("file://" addresses included); options before a
    // "--" are skipped.
    static std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The selected row's task length changed (the time label shows it).
    void selectedDurationChanged(const QString& duration);

private:
    void AppendRow(const CTaskAdder::AcceptedFile& file);
    // One row for `record`: `name` in the first column, `probeText` as its length.
    void AppendRecord(std::unique_ptr<engine::CMediaRecord> record, const QString& name,
                      const QString& probeText);
    void OnRejected(const QStringList& paths, const std::vector<FileRejection>& reasons);
    // A part of an add whose folders are walked: its files go to the adder;
    // after the last part the user is told of folders that were empty or
    // could not be read.
    void OnWalked(std::span<const engine::AddedInput> part, bool first, bool last);
    void TellWalkFindings(const QStringList& emptyFolders, const QStringList& unreadable);
    void OnBusyChanged();
    // Drops the walks and probes not through yet (Clear All, the last row removed).
    void DropAdds();
    void ShowWalkProgress();
    void OnSelectionChanged(QTreeWidgetItem* current);
    void OnItemDeleted(QTreeWidgetItem* row);
    void OnKeyDown(int key);
    void DropPath(const std::string& path);

    QPointer<CColumnTreeCtrl> list_;
    QPointer<QWidget> dialogParent_;
    QPointer<QWidget> dropWindow_;
    IPreviewState* preview_;
    CAddWalker* walker_ = nullptr;
    QTimer* walkProgress_ = nullptr;  // shows the walk's count on the busy line
    CTaskAdder* adder_ = nullptr;
    // Actions waiting for the walks, then for the adder (WhenIdle).
    std::vector<std::function<void()>> whenWalked_;
    // What the parts of the add being handed over held besides files.
    QStringList emptyFolders_, unreadable_;
    bool addedOfWalk_ = false;  // files of that add went to the adder already
    CBusyLine* busyLine_ = nullptr;
    CMediaFileDialog fileDialog_;
    std::unordered_map<const QTreeWidgetItem*, std::unique_ptr<engine::CMediaRecord>> records_;
    // A drop arrives one path at a time; the paths of one drop form one add.
    std::vector<std::string> droppedPaths_;
    QString lastFolder_;  // where the folder dialog opens next
};
