#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "converter/core/settings.h"
#include "converter/engine/output/output_naming.h"
#include "converter/engine/task/media_record.h"

class CConvertingDlg;
class CTaskListPane;
class QMessageBox;
class IBatchHost;
class QTreeWidget;

// The engine's naming for the Output options.
engine::OutputNaming NamingOf(const OutputSettings& output);

// The lower part of the main window: the output folder (box, Browse, Open) and
// Start, which gathers the checked tasks and runs the progress window.
// Interface thread only.
class CBatchStarter : public QObject {
    Q_OBJECT

public:
    explicit CBatchStarter(IBatchHost& host);

    // Browse (1012): the folder dialog, starting at the current folder; on OK
    // the chosen folder goes into the box.
    void Browse();
    // Open (1013): the output folder as last stored (not the text typed since).
    void OpenFolder();
    // Start (1017): waits for files still being probed, then starts the batch.
    // While it waits a box says so, with the files being read, and its Cancel
    // calls the start off.
    void Start();

    // The records of the checked rows in display order, each row before its children.
    static std::vector<engine::CMediaRecord*> CheckedRecords(const QTreeWidget& tree);

    // Replaces the folder dialog (tests): returns the chosen folder or an empty text.
    using FolderChooser =
        std::function<QString(QWidget* parent, const QString& title, const QString& startFolder)>;
    static void SetFolderChooser(FolderChooser chooser);
    // Called with the progress window before it runs (tests; the thread choice).
    void SetBeforeRun(std::function<void(CConvertingDlg&)> hook) { beforeRun_ = std::move(hook); }

private:
    void StartNow();
    void ShowStartWait(const CTaskListPane& pane);
    void CloseStartWait();
    void RunBatch(CConvertingDlg& progress);
    // True when the stored name pattern can be used; otherwise a box says why.
    bool PatternUsable(const std::string& pattern);
    void ShowBatchPercent(int percent);

    IBatchHost& host_;
    QWidget& window_;
    std::function<void(CConvertingDlg&)> beforeRun_;
    QString restingTitle_;
    // The box of a start waiting for the files being read; null when none.
    QMessageBox* waitBox_ = nullptr;
    // Counts the starts that waited: a wait called off is not taken up again.
    uint64_t startWaits_ = 0;
};
