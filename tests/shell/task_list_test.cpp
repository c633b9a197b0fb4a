// The task list with the real encoder probing real media: adding by every road,
// rows in adding order, the rejections, removal, checks, and an interface
// thread that keeps turning while files are probed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "common/deep_tree.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/dialogs/trim_setting_dlg.h"
#include "converter/shell/tasks/busy_line.h"
#include "converter/shell/tasks/media_file_dialog.h"
#include "converter/shell/tasks/preview_state.h"
#include "converter/shell/tasks/task_list_pane.h"
#include "converter/skin/column_tree_ctrl.h"
#include "platform/program_folder.h"
#include "window_parts_support.h"

namespace {

using shelltest::MessageRecorder;
using shelltest::WaitUntil;

// Media shared by the tests of this file, made once.
struct Media {
    // The shared folder that holds every file below; it lives as long as the function-local static
    // in SharedMedia, so the media stays on disk for every test in the run.
    TempFolder folder;
    // Five of these paths get a file in the constructor; missing is never created, so adding it
    // must be rejected.
    std::string oneSecond, twoSeconds, threeSeconds, noise, missing, notUtf8;
    Media() {
        oneSecond = folder / "one second.wav";
        twoSeconds = folder / "two.wav";
        threeSeconds = folder / "three.flac";
        noise = folder / "noise.mp3";
        missing = folder / "missing.ogg";
        // Set before the first MakeTone call, because making a tone runs the encoder; a failed
        // tone throws, so every test that reaches SharedMedia fails in SetUp rather than on absent
        // files.
        shelltest::UseBuildProgramFolder();
        if (!shelltest::MakeTone(oneSecond, 1) || !shelltest::MakeTone(twoSeconds, 2) ||
            !shelltest::MakeTone(threeSeconds, 3))
            throw std::runtime_error("the encoder made no test media");
        // Four kilobytes of the letter x under an .mp3 name: a file that exists but holds no
        // media, so the real probe turns it away.
        WriteFile(noise, std::string(4096, 'x'));
        // A name that is not UTF-8: made under a plain name, then given its bytes.
        notUtf8 = folder / "bad-\xff-name.wav";
        // The tone is written under a plain name and then renamed, so the encoder is never handed
        // the non-UTF-8 path; the rename keeps the std::string's bytes as they are.
        const std::string plain = folder / "plain.wav";
        if (!shelltest::MakeTone(plain, 1)) throw std::runtime_error("no test media");
        std::filesystem::rename(plain, notUtf8);
    }
};

// Built on the first call and then reused by every test, so the tones are made once per run; tests
// read these files and must not change or delete them.
Media& SharedMedia() {
    static Media media;
    return media;
}

// QString::fromStdString reads the bytes as UTF-8, so a byte that is not UTF-8 becomes a
// replacement character; the not-UTF-8 tests use this to imitate a dialog that hands names back as
// text.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A probe that found a length.
ProbeAnswer Length(const std::string& length) {
    // Only the verdict and the length are set; tags stay empty.
    engine::ProbeOutcome outcome;
    outcome.verdict = engine::ProbeVerdict::kLength;
    outcome.length = length;
    return ProbeAnswer(outcome);
}

// A probe that found no length, only its verdict.
ProbeAnswer Verdict(engine::ProbeVerdict verdict) {
    // The length stays empty, so only the verdict tells the pane what happened.
    engine::ProbeOutcome outcome;
    outcome.verdict = verdict;
    return ProbeAnswer(outcome);
}

// What a probe found: a length and the tags.
ProbeAnswer Probed(const std::string& length, engine::MediaTags tags) {
    // Starts from Length, so the verdict is kLength, then moves the tags in.
    ProbeAnswer answer = Length(length);
    answer.outcome.tags = std::move(tags);
    return answer;
}

// The preview as the list sees it; records what happens in order.
struct FakePreview : IPreviewState {
    // When the tests set playing and item, the pane sees that row as the one being previewed.
    bool playing = false;
    QTreeWidgetItem* item = nullptr;
    std::vector<std::string>* events = nullptr;
    // Counts StopPlayer calls; when events is set, each call also logs "stop" so that it can be
    // ordered against row deletions.
    int stops = 0;
    bool IsPlaying() const override { return playing; }
    QTreeWidgetItem* PreviewItem() const override { return item; }
    void StopPlayer() override {
        ++stops;
        playing = false;
        if (events) events->push_back("stop");
    }
};

class TaskListTest : public ::testing::Test {
protected:
    // Each test gets a fresh window, list and pane, while the media is shared. The list is a child
    // of the window, which owns it. The pane starts with EngineProbe, the real encoder probe. The
    // window is shown so the viewport has a size and synthetic clicks and drops land on it.
    void SetUp() override {
        media_ = &SharedMedia();
        shelltest::UseBuildProgramFolder();
        window_ = std::make_unique<QWidget>();
        window_->resize(600, 400);
        list_ = new CColumnTreeCtrl(window_.get());
        list_->setGeometry(0, 0, 600, 400);
        MakePane(EngineProbe());
        window_->show();
    }
    void TearDown() override {
        // The pane goes first, while the window and list it works on still exist; window_ is
        // destroyed only after TearDown.
        pane_.reset();
        // The choosers are static, so a fake dialog, menu or folder choice set by one test would
        // otherwise carry into the next.
        CMediaFileDialog::SetChooser({});
        CTaskListPane::SetMenuChooser({});
        CTaskListPane::SetFolderChooser({});
        platform::SetProgramFolder(QUILLON_BUILD_DIR);
    }

    void MakePane(ProbeWorkers::ProbeFn probe, int parallel = 2) {
        // The old pane is destroyed before the tree is cleared, so its probes are dropped before
        // their rows go; the new pane then takes over the same list.
        pane_.reset();
        list_->GetTree()->clear();
        // parallel is the number of probes run at once; the default of two is what the slow-file
        // tests below count on.
        pane_ = std::make_unique<CTaskListPane>(list_, window_.get(), &preview_, std::move(probe),
                                                parallel);
        pane_->SetUp();
    }

    void AddAndWait(const QStringList& paths) {
        // AddFiles returns before probing ends, so the helper polls WaitUntil until the pane is
        // idle; an ASSERT failure here ends only this helper.
        pane_->AddFiles(paths);
        ASSERT_TRUE(WaitUntil([this] { return !pane_->IsProbing(); }));
    }

    QTreeWidgetItem* Row(int i) const { return list_->GetTree()->topLevelItem(i); }
    // Columns by index: 0 the name, 1 the length, 2 the trim start and 3 the trim end.
    QString Cell(int row, int column) const { return CColumnTreeCtrl::CellText(Row(row), column); }
    std::vector<QString> Names() const {
        std::vector<QString> names;
        // Reads as many rows as the pane reports, in tree order, which is the adding order.
        for (int i = 0; i < pane_->RowCount(); ++i) names.push_back(Cell(i, 0));
        return names;
    }

    Media* media_ = nullptr;
    std::unique_ptr<QWidget> window_;
    CColumnTreeCtrl* list_ = nullptr;
    FakePreview preview_;
    std::unique_ptr<CTaskListPane> pane_;
};

TEST_F(TaskListTest, AddedFilesBecomeCheckedRowsInAddingOrderWithTheirProbedLengths) {
    // Checked before any add.
    EXPECT_TRUE(list_->isHidden()) << "an empty list is hidden";
    // The one-second file is given twice, at indexes 1 and 3, to show that duplicates are kept as
    // separate rows.
    AddAndWait({Q(media_->threeSeconds), Q(media_->oneSecond), Q(media_->twoSeconds),
                Q(media_->oneSecond)});
    ASSERT_EQ(pane_->RowCount(), 4);
    EXPECT_EQ(Names(),
              (std::vector<QString>{"three.flac", "one second.wav", "two.wav", "one second.wav"}));
    // Expected lengths by row: three.flac comes first because it was added first, not because it
    // was probed first.
    const char* lengths[] = {"00:00:03", "00:00:01", "00:00:02", "00:00:01"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cell(i, 1), lengths[i]);
        // Every new row's trim runs from zero to the full length, so columns 1 and 3 match.
        EXPECT_EQ(Cell(i, 2), "00:00:00");
        EXPECT_EQ(Cell(i, 3), lengths[i]);
        EXPECT_EQ(Row(i)->checkState(0), Qt::Checked);
        const engine::CMediaRecord* record = CTaskListPane::RecordOf(Row(i));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->duration, lengths[i]);
        EXPECT_EQ(record->trimStart, "00:00:00");
        EXPECT_EQ(record->trimEnd, lengths[i]);
        EXPECT_EQ(record->kind, 1);
    }
    // The same file twice: two rows with records of their own.
    EXPECT_NE(CTaskListPane::RecordOf(Row(1)), CTaskListPane::RecordOf(Row(3)));
    EXPECT_EQ(CTaskListPane::RecordOf(Row(1))->sourcePath, media_->oneSecond);
    // The title is the file name without its extension: "one second.wav" gives "one second".
    EXPECT_EQ(CTaskListPane::RecordOf(Row(1))->title, "one second");
    EXPECT_FALSE(list_->isHidden());
}

TEST_F(TaskListTest, AFolderAddsTheMediaFilesBelowItWithTheirFolderAndTags) {
    // The probe's tags travel into the records; "bad" files are rejected
    // together, in one box for the whole add.
    MakePane([](const std::string& path, std::stop_token) -> ProbeAnswer {
        // Only the file ending in bad.mp3 is refused; everything else gets two seconds.
        if (path.ends_with("bad.mp3")) return Verdict(engine::ProbeVerdict::kUnknownFormat);
        return Probed("00:00:02", {{"artist", "A " + path.substr(path.size() - 6)}});
    });
    TempFolder temp;
    const std::string root = temp / "Music";
    // Of these five, only 1.flac and 2.mp3 are expected as rows: bad.mp3 is refused by the probe,
    // cover.jpg is not media, and the file under .hidden never appears; A's file comes before B's.
    for (const char* name : {"B/2.mp3", "A/1.flac", "A/bad.mp3", "A/cover.jpg", ".hidden/h.mp3"}) {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
        WriteFile(root + "/" + name, "x");
    }
    WriteFile(temp / "single.wav", "x");
    // A folder with no media at all: adding it gives a box naming "Empty".
    std::filesystem::create_directories(temp / "Empty");

    MessageRecorder boxes;
    // Picks the "Add Folder…" entry by its text; returning nullptr would mean nothing was chosen.
    CTaskListPane::SetMenuChooser([](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text() == QStringLiteral("Add Folder\u2026")) return action;
        return nullptr;
    });
    CTaskListPane::SetFolderChooser([&root](QWidget*) { return Q(root + "/"); });
    pane_->ShowContextMenu(list_->mapToGlobal(QPoint(5, 5)));
    // The folder's probes finish before the second add starts, so its box comes first and each add
    // has its own box.
    ASSERT_TRUE(WaitUntil([this] { return !pane_->IsProbing(); }));
    AddAndWait({Q(temp / "single.wav"), Q(temp / "Empty")});

    EXPECT_EQ(Names(), (std::vector<QString>{"1.flac", "2.mp3", "single.wav"}));
    const engine::CMediaRecord* first = CTaskListPane::RecordOf(Row(0));
    EXPECT_EQ(first->sourcePath, root + "/A/1.flac");
    EXPECT_EQ(first->addedFolder, root);
    EXPECT_EQ(first->tags.at("artist"), "A 1.flac");
    // A file added on its own, not through a folder, keeps an empty addedFolder.
    EXPECT_EQ(CTaskListPane::RecordOf(Row(2))->addedFolder, "");
    ASSERT_EQ(boxes.Messages().size(), 2u);
    EXPECT_TRUE(boxes.Messages()[0].text.contains("bad.mp3"));
    EXPECT_TRUE(boxes.Messages()[1].text.contains("Empty"));
}

TEST_F(TaskListTest, FoldersAreWalkedBesideTheWindowAndWhatCannotBeReadIsNamed) {
    MakePane([](const std::string&, std::stop_token) { return Length("00:00:02"); });
    TempFolder temp;
    const std::string root = temp / "Music";
    std::filesystem::create_directories(root);
    WriteFile(root + "/a.mp3", "x");
    ASSERT_EQ(symlink("loop.mp3", (root + "/loop.mp3").c_str()), 0);  // never resolves
    // MoveIn moves deep.mp3 into the tree and returns its new path, which the second row's record
    // must carry.
    const DeepTree tree(root, 30);
    WriteFile(temp / "deep.mp3", "x");
    const std::string deep = tree.MoveIn(temp / "deep.mp3", "deep.mp3");

    MessageRecorder boxes;
    pane_->AddFiles({Q(root)});
    // The add returns at once; the busy line counts what the walk finds.
    EXPECT_TRUE(pane_->IsProbing());
    EXPECT_FALSE(pane_->BusyLine()->isHidden());
    // Only the first ten characters are compared, because the busy line adds a running count to
    // the text.
    EXPECT_TRUE(pane_->BusyLine()->text().startsWith(UiText("MainUI", "stFindingFiles").left(10)))
        << pane_->BusyLine()->text().toStdString();
    int rowsWhenIdle = -1;
    // The callback runs once both the walk and the probes are done; it records the row count at
    // that moment.
    pane_->WhenIdle([&] { rowsWhenIdle = pane_->RowCount(); });
    ASSERT_TRUE(WaitUntil([&] { return rowsWhenIdle >= 0; }));

    // Two rows: a.mp3 and deep.mp3; the looping link is named in the box and never becomes a row.
    EXPECT_EQ(rowsWhenIdle, 2) << "Start waits for the walk and then for the probes";
    EXPECT_EQ(Names(), (std::vector<QString>{"a.mp3", "deep.mp3"}));
    EXPECT_EQ(CTaskListPane::RecordOf(Row(1))->sourcePath, deep);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    const QString text = boxes.Messages()[0].text;
    EXPECT_TRUE(text.startsWith(UiText("MsgBox", "FolderUnreadable"))) << text.toStdString();
    // Each unreadable entry is written as its path followed by the system's error text in
    // parentheses.
    EXPECT_TRUE(text.contains(QString::fromStdString(root + "/loop.mp3 (" + strerror(ELOOP) + ")")))
        << text.toStdString();
}

TEST_F(TaskListTest, RowsKeepTheAddingOrderWhenLaterProbesFinishFirst) {
    // The first file's probe is the slowest: its row must still come first.
    MakePane(
        [](const std::string& path, std::stop_token) {
            // The last character of "/a/fN" is the digit N; the sleep is 40 × (4 − N) ms: f1 120,
            // f2 80, f3 40. With four probes at once, they finish in the order f3, f2, f1.
            const int rank = path.back() - '0';
            QThread::msleep(static_cast<unsigned long>(40 * (4 - rank)));
            // Length text from the digit: f3 gives "00:00:03".
            return Length(std::string("00:00:0") + path.back());
        },
        4);
    // These paths do not exist; the fake probe never opens them.
    AddAndWait({"/a/f1", "/a/f2", "/a/f3"});
    EXPECT_EQ(Names(), (std::vector<QString>{"f1", "f2", "f3"}));
    EXPECT_EQ(Cell(2, 1), "00:00:03");
}

TEST_F(TaskListTest, TheAddButtonAddsWhatTheDialogReturnsAndReopensInItsFolder) {
    QStringList folders;
    // Records the folder the dialog is opened in and always returns the same two files.
    CMediaFileDialog::SetChooser([&](QWidget*, const QString& folder) {
        folders << folder;
        return QStringList{Q(media_->twoSeconds), Q(media_->oneSecond)};
    });
    pane_->AddWithDialog();
    ASSERT_TRUE(WaitUntil([this] { return !pane_->IsProbing(); }));
    EXPECT_EQ(Names(), (std::vector<QString>{"two.wav", "one second.wav"}));
    // The menu entry must open the dialog too; it adds the two files again, for four rows.
    pane_->RunCommand(CTaskListPane::kAddMediaFiles, QPoint(1, 1));  // the menu's entry
    ASSERT_TRUE(WaitUntil([this] { return !pane_->IsProbing(); }));
    EXPECT_EQ(pane_->RowCount(), 4);
    ASSERT_EQ(folders.size(), 2);
    // The second opening starts in the folder of the files chosen before, without a trailing
    // slash.
    EXPECT_EQ(folders[1], Q(media_->folder.PathWithoutSlash()));

    // An empty choice counts as cancelled: no probing starts and the rows stay.
    CMediaFileDialog::SetChooser([](QWidget*, const QString&) { return QStringList(); });
    pane_->AddWithDialog();  // cancelled
    EXPECT_FALSE(pane_->IsProbing());
    EXPECT_EQ(pane_->RowCount(), 4);
}

TEST_F(TaskListTest, ADialogChoiceWhoseNameIsNotUtf8IsFoundAgainUnlessTwoNamesLookAlike) {
    // The dialog hands back names as text: the byte that is not UTF-8 is replaced.
    CMediaFileDialog::SetChooser(
        [&](QWidget*, const QString&) { return QStringList{Q(media_->notUtf8)}; });
    // The name reaches the pane with its bad byte replaced; the pane must still find the file on
    // disk.
    pane_->AddWithDialog();
    ASSERT_TRUE(WaitUntil([this] { return pane_->RowCount() == 1 && !pane_->IsProbing(); }));
    // The record keeps the real bytes, and the real probe reads the one-second tone.
    EXPECT_EQ(CTaskListPane::RecordOf(Row(0))->sourcePath, media_->notUtf8);
    EXPECT_EQ(Cell(0, 1), "00:00:01");

    TempFolder twins;
    // Two names that differ only in a byte that is not UTF-8 turn into the same text.
    WriteFile(twins / "t-\xfe.wav", "x");
    WriteFile(twins / "t-\xff.wav", "x");
    const std::string shown = QFile::encodeName(Q(twins / "t-\xfe.wav")).toStdString();
    // With two files matching the text, FileSystemBytes gives what QFile::encodeName makes of the
    // text, not either real name.
    EXPECT_EQ(CMediaFileDialog::FileSystemBytes(Q(twins / "t-\xfe.wav")), shown);
    // A UTF-8 path comes back as its own bytes.
    EXPECT_EQ(CMediaFileDialog::FileSystemBytes(Q(media_->twoSeconds)), media_->twoSeconds);
}

// The dialog's first entry offers every audio file the encoder reads, in any
// letter case, and no MIDI; "All Files" stays.
TEST(MediaFileDialogFilter, OffersEveryReadableAudioFileButMidi) {
    // The filter is two entries joined by ";;": the supported files first, then All Files.
    const QStringList entries = CMediaFileDialog::Filter().split(QStringLiteral(";;"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1], QStringLiteral("All Files (*)"));
    const QString first = entries[0];
    ASSERT_TRUE(first.startsWith(QStringLiteral("All Supported Media Files (")));
    // Takes the text between the parentheses: mid skips past '(', and chopped(1) drops the closing
    // ')'.
    const QString inside = first.mid(first.indexOf('(') + 1).chopped(1);
    const QStringList patterns = inside.split(' ', Qt::SkipEmptyParts);

    TempFolder folder;
    // Mixed-case names such as b.OPUS and r.Mp3 must match as well; song.mid and notes.txt, added
    // next, must match nothing.
    const QStringList offered = {"a.oga",  "b.OPUS", "c.webm", "d.mka", "e.gsm", "f.g722", "g.xm",
                                 "h.aiff", "i.aif",  "j.ape",  "k.wv",  "l.mpc", "m.tta",  "n.amr",
                                 "o.3gp",  "p.m4b",  "q.dts",  "r.Mp3", "s.avi", "t.flac", "u.au"};
    for (const QString& name : offered + QStringList{"song.mid", "notes.txt"}) {
        WriteFile(folder.Path() + name.toStdString(), "x");
    }
    QStringList matched = QDir(Q(folder.Path())).entryList(patterns, QDir::Files, QDir::Name);
    QStringList expected = offered;
    expected.sort();
    // Both lists are sorted, so the comparison does not depend on order.
    matched.sort();
    EXPECT_EQ(matched, expected);
}

TEST_F(TaskListTest, ADropIsOneAddAndItsRejectedFilesShareOneBox) {
    AddAndWait({Q(media_->twoSeconds)});  // an empty list is hidden: drops then reach the window
    MessageRecorder boxes;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(media_->noise)), QUrl::fromLocalFile(Q(media_->oneSecond)),
                  QUrl::fromLocalFile(Q(media_->missing))});
    QWidget* rows = list_->GetTree()->viewport();
    // The enter event comes first, so the viewport accepts the drag before it gets the drop.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &drop);
    ASSERT_TRUE(drop.isAccepted());
    // Only one of the three dropped files is playable, so the wait is for two rows in all.
    ASSERT_TRUE(WaitUntil([&] { return pane_->RowCount() == 2 && !pane_->IsProbing(); }));
    EXPECT_EQ(Names(), (std::vector<QString>{"two.wav", "one second.wav"}));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    const ShellMessage& box = boxes.Messages()[0];
    // The three dropped files are one add, so noise.mp3 and missing.ogg are named in a single
    // warning box.
    EXPECT_EQ(box.icon, MessageIcon::Warning);
    EXPECT_EQ(box.caption, "Information");
    EXPECT_TRUE(box.text.startsWith(UiText("MsgBox", "UnknownFormat")));
    EXPECT_TRUE(box.text.contains("noise.mp3")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("missing.ogg")) << box.text.toStdString();
}

TEST_F(TaskListTest, ACueSheetAddsARowPerTrackAndAMissingFileRefusesIt) {
    TempFolder folder;
    // "RIFF" is not a full file; the fake probe below gives album.wav four minutes whatever it
    // holds.
    WriteFile(folder / "album.wav", "RIFF");
    WriteFile(folder / "album.cue",
              "TITLE \"Album\"\nFILE \"album.wav\" WAVE\n"
              "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 01 01:30:00\n");
    // A sheet that names gone.wav, which is never created.
    WriteFile(folder / "lost.cue", "FILE \"gone.wav\" WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n");
    // The files a sheet names go through the list's own probe.
    MakePane([](const std::string& path, std::stop_token) {
        return path.ends_with("album.wav") ? Length("00:04:00")
                                           : Verdict(engine::ProbeVerdict::kUnknownFormat);
    });
    MessageRecorder boxes;
    // The cue sheets themselves are what is added; they are listed only so far as album.wav and
    // lost.cue are named in them.
    AddAndWait({Q(folder / "album.cue"), Q(folder / "lost.cue")});
    // Each track: its title and its own length; the last one runs to the file's end.
    EXPECT_EQ(Names(), (std::vector<QString>{"First", "Second"}));
    // Cue times are minutes:seconds:frames, so track 2 starts at 01:30:00, that is 90 s. Track 1
    // runs 0 to 1:30, and track 2 runs 1:30 to 4:00, which is 2:30.
    EXPECT_EQ(Cell(0, 1), "00:01:30");
    EXPECT_EQ(Cell(1, 1), "00:02:30");
    EXPECT_EQ(Cell(1, 3), "00:02:30");
    const engine::CMediaRecord* second = CTaskListPane::RecordOf(Row(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sourcePath, folder / "album.wav");
    EXPECT_EQ(second->trackNumber, 2);
    // 90 s is 90,000,000 µs.
    EXPECT_EQ(second->trackStartUs, 90000000);
    // The sheet's top-level TITLE becomes each track's album tag.
    EXPECT_EQ(second->tags.at("album"), "Album");
    ASSERT_EQ(boxes.Messages().size(), 1u);
    // The sheet is fine as a file: its headline says it was not added, not that it is damaged.
    EXPECT_TRUE(boxes.Messages()[0].text.startsWith("This file was not added:\n\nlost.cue ("))
        << boxes.Messages()[0].text.toStdString();
    EXPECT_TRUE(boxes.Messages()[0].text.contains("lost.cue"));
    EXPECT_TRUE(boxes.Messages()[0].text.contains(
        "lost.cue (cue sheet refused: the file \"gone.wav\" that the cue sheet names is missing)"))
        << boxes.Messages()[0].text.toStdString();
}

TEST_F(TaskListTest, ASheetReadBeforeClearAllGivesNoStaleTracksToTheNextAdd) {
    TempFolder folder;
    WriteFile(folder / "album.wav", "RIFF");
    // Rewrites album.cue with the two given track titles; track 2 starts at one minute.
    const auto writeSheet = [&](const char* first, const char* second) {
        WriteFile(folder / "album.cue",
                  std::string("FILE \"album.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"") + first +
                      "\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"" + second +
                      "\"\n    INDEX 01 00:01:00\n");
    };
    writeSheet("First", "Second");
    // Set on a probe thread and read on the test thread.
    std::atomic<bool> markerStarted{false};
    MakePane([&](const std::string& path, std::stop_token stop) {
        // Blocks its probe thread until the pane asks the probe to stop.
        if (path == "/m/slow") {
            while (!stop.stop_requested()) QThread::msleep(5);
        }
        if (path == "/m/marker") markerStarted = true;
        return Length("00:00:04");
    });
    // Two probe threads: one waits on the slow file, so the marker starts only
    // once the sheet is read; its tracks then wait behind the slow file's row.
    pane_->AddFiles({"/m/slow", Q(folder / "album.cue"), "/m/marker"});
    ASSERT_TRUE(WaitUntil([&] { return markerStarted.load(); }));
    // Drops the slow file, the sheet's tracks waiting behind it, and the marker, while the sheet
    // has already been read.
    pane_->ClearAll();
    // New titles, so any track kept from the first read would show as First or Second.
    writeSheet("Uno", "Dos");
    AddAndWait({Q(folder / "album.cue")});
    EXPECT_EQ(Names(), (std::vector<QString>{"Uno", "Dos"}));
}

TEST_F(TaskListTest, EachRejectingVerdictRejectsItsFileWithOneBoxPerAdd) {
    // What the probe says for each file: the encoder's three verdicts, the
    // probe's own two, and a length.
    using V = engine::ProbeVerdict;
    MakePane([](const std::string& path, std::stop_token) {
        if (path.ends_with("unknown")) return Verdict(V::kUnknownFormat);
        if (path.ends_with("codec")) return Verdict(V::kNoCodecParameters);
        if (path.ends_with("gone")) return Verdict(V::kNoSuchFile);
        if (path.ends_with("pipe")) return Verdict(V::kNotRegularFile);
        if (path.ends_with("slow")) return Verdict(V::kTimedOut);
        return Length("00:01:00");
    });
    MessageRecorder boxes;
    // Four adds: the first, second and fourth each reject something and so make one box each; the
    // third rejects nothing and makes none, for three boxes.
    AddAndWait({"/m/unknown"});
    // Five files rejected for five different causes, with one good file among them; all of the
    // causes share the second box.
    AddAndWait({"/m/codec", "/m/good", "/m/gone", "/m/pipe", "/m/slow"});
    AddAndWait({"/m/good2"});
    AddAndWait({"/m/gone"});
    EXPECT_EQ(Names(), (std::vector<QString>{"good", "good2"}));
    ASSERT_EQ(boxes.Messages().size(), 3u);
    EXPECT_TRUE(boxes.Messages()[0].text.contains("unknown"));
    // Files turned away for different causes: a headline that fits them all,
    // and each cause beside its name.
    const QString second = boxes.Messages()[1].text;
    EXPECT_TRUE(second.startsWith("These files were not added:\n\n")) << second.toStdString();
    EXPECT_TRUE(second.contains("codec (its format is unknown or the file is damaged)"))
        << second.toStdString();
    EXPECT_TRUE(second.contains("gone (the file does not exist)")) << second.toStdString();
    EXPECT_TRUE(second.contains("pipe (not a regular file)")) << second.toStdString();
    EXPECT_TRUE(second.contains("slow (the encoder did not answer in time)"))
        << second.toStdString();
    // The accepted file of the same add is not named in the box.
    EXPECT_FALSE(second.contains("good"));
    // A file that is not there is never called damaged or of unknown format.
    EXPECT_TRUE(boxes.Messages()[2].text.startsWith("the file does not exist\n\ngone"))
        << boxes.Messages()[2].text.toStdString();
}

TEST_F(TaskListTest, AFileWhoseProbeGivesNothingIsAddedWithEmptyTimes) {
    // A probe that could not run, or a report without a length.
    MakePane([](const std::string&, std::stop_token) { return ProbeAnswer(); });
    AddAndWait({Q(media_->oneSecond)});
    ASSERT_EQ(pane_->RowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "");
    // The start is still zero, while the length and the end stay empty.
    EXPECT_EQ(Cell(0, 2), "00:00:00");
    EXPECT_EQ(Cell(0, 3), "");
    EXPECT_EQ(CTaskListPane::RecordOf(Row(0))->duration, "");
    EXPECT_EQ(CTaskListPane::RecordOf(Row(0))->trimEnd, "");
}

TEST_F(TaskListTest, CommandLineArgumentsBecomeAbsolutePaths) {
    const std::string here = std::filesystem::current_path().string();
    using Paths = std::vector<std::string>;
    EXPECT_EQ(CTaskListPane::FilesFromArguments({"Converter", "a.mp3", "/m/b c.mkv",
                                                 "file:///m/d%20e.ogg", "-x", "--", "-f.wav",
                                                 "x\xff.wav", "file:///m/%FF%C3%A9.ogg"}),
              (Paths{here + "/a.mp3", "/m/b c.mkv", "/m/d e.ogg", here + "/-f.wav",
                     here + "/x\xff.wav", "/m/\xff\xc3\xa9.ogg"}));
    // Only the program name gives no files.
    EXPECT_TRUE(CTaskListPane::FilesFromArguments({"Converter"}).empty());
    // The paths go in as bytes through AddPaths, not through QString.
    pane_->AddPaths(CTaskListPane::FilesFromArguments({"Converter", media_->twoSeconds}));
    ASSERT_TRUE(WaitUntil([this] { return !pane_->IsProbing(); }));
    EXPECT_EQ(Names(), std::vector<QString>{"two.wav"});
}

TEST_F(TaskListTest, ANameThatIsNotUtf8KeepsItsBytesFromTheCommandLineAndFromDrops) {
    MessageRecorder boxes;
    // The first row comes in from the command line.
    pane_->AddPaths(CTaskListPane::FilesFromArguments({"Converter", media_->notUtf8}));
    ASSERT_TRUE(WaitUntil([this] { return pane_->RowCount() == 1 && !pane_->IsProbing(); }));

    // A file manager sends the name's bytes percent-encoded.
    const QByteArray address =
        "file://" + QByteArray::fromStdString(media_->notUtf8).toPercentEncoding("/");
    QMimeData data;
    data.setUrls({QUrl::fromEncoded(address)});
    // Lets the window itself take drops as well as the list's viewport.
    pane_->TakeDropsOn(window_.get());
    // The same address is dropped once on the viewport and once on the window, for three rows in
    // all, each of them the same file.
    for (QWidget* target : {static_cast<QWidget*>(list_->GetTree()->viewport()), window_.get()}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        ASSERT_TRUE(drop.isAccepted());
    }
    ASSERT_TRUE(WaitUntil([this] { return pane_->RowCount() == 3 && !pane_->IsProbing(); }));
    // No box at all: each of the three roads found the file.
    EXPECT_TRUE(boxes.Messages().empty());
    for (int i = 0; i < 3; ++i) {
        const engine::CMediaRecord* record = CTaskListPane::RecordOf(Row(i));
        EXPECT_EQ(record->sourcePath, media_->notUtf8) << i;
        EXPECT_EQ(record->duration, "00:00:01") << i;
        // Shown with the byte replaced; the shown text never names the file.
        EXPECT_EQ(Cell(i, 0), QString::fromUtf8("bad-\xef\xbf\xbd-name.wav")) << i;
    }
}

TEST_F(TaskListTest, RemovalStopsThePreviewOnlyForThePlayingRowAndHidesTheEmptyList) {
    // The preview is marked as playing row 0, the one-second file.
    AddAndWait({Q(media_->oneSecond), Q(media_->twoSeconds), Q(media_->threeSeconds)});
    preview_.playing = true;
    preview_.item = Row(0);

    list_->GetTree()->setCurrentItem(Row(1));
    // Row 1 is not the playing row, so removing it does not stop the player.
    pane_->RemoveSelected();  // the Remove button
    EXPECT_EQ(preview_.stops, 0);
    EXPECT_EQ(Names(), (std::vector<QString>{"one second.wav", "three.flac"}));

    list_->GetTree()->setCurrentItem(Row(0));
    list_->GetTree()->setFocus();
    // The Delete key removes the current row, here the playing one, so the player is stopped once.
    QTest::keyClick(list_->GetTree(), Qt::Key_Delete);  // the Delete key
    EXPECT_EQ(preview_.stops, 1);
    EXPECT_EQ(Names(), std::vector<QString>{"three.flac"});

    // Removing the last row hides the list again.
    pane_->RemoveRow(Row(0));
    EXPECT_EQ(pane_->RowCount(), 0);
    EXPECT_TRUE(list_->isHidden());
}

TEST_F(TaskListTest, ClearAllStopsThePlayingPreviewBeforeAnyRowGoes) {
    AddAndWait({Q(media_->oneSecond), Q(media_->twoSeconds)});
    std::vector<std::string> events;
    preview_.events = &events;
    preview_.playing = true;
    preview_.item = Row(1);
    // Scopes the connection to this test: when guard is destroyed, the lambda that holds a
    // reference to events is disconnected.
    QObject guard;
    QObject::connect(list_, &CColumnTreeCtrl::itemDeleted, &guard,
                     [&events](QTreeWidgetItem*) { events.push_back("row"); });
    // The point lies outside the list; clearing does not depend on it.
    pane_->RunCommand(CTaskListPane::kClearAll, QPoint(-5, -5));
    // "stop" comes before both row deletions, so the player never keeps a deleted row.
    EXPECT_EQ(events, (std::vector<std::string>{"stop", "row", "row"}));
    EXPECT_EQ(pane_->RowCount(), 0);
    EXPECT_TRUE(list_->isHidden());
}

TEST_F(TaskListTest, ARightClickOnEmptySpaceRemovesNothingButChecksEveryRow) {
    AddAndWait({Q(media_->oneSecond), Q(media_->twoSeconds)});
    Row(0)->setCheckState(0, Qt::Unchecked);
    list_->GetTree()->setCurrentItem(Row(0));
    QWidget* viewport = list_->GetTree()->viewport();
    // Half the width and five pixels above the bottom of the viewport; the assert confirms that no
    // row lies there.
    const QPoint empty(viewport->width() / 2, viewport->height() - 5);
    ASSERT_EQ(list_->GetTree()->itemAt(empty), nullptr);

    auto rightClickChoosing = [&](const char* entry) {
        // Each right click takes the menu entry with the given text.
        CTaskListPane::SetMenuChooser([entry](QMenu& menu) -> QAction* {
            for (QAction* action : menu.actions())
                if (action->text() == QLatin1String(entry)) return action;
            return nullptr;
        });
        QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, empty);
    };
    // With no row under the click, Remove does nothing, even though row 0 is current.
    rightClickChoosing("Remove");
    EXPECT_EQ(pane_->RowCount(), 2);
    // Check All also re-checks row 0, which was unchecked earlier.
    rightClickChoosing("Check All");
    EXPECT_EQ(Row(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(Row(1)->checkState(0), Qt::Checked);
    rightClickChoosing("Uncheck All");
    EXPECT_EQ(Row(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Row(1)->checkState(0), Qt::Unchecked);
    // The right clicks did not move the current row from row 0.
    EXPECT_EQ(list_->GetTree()->currentItem(), Row(0)) << "a right click does not select";

    // On a row, Remove takes that row, not the selected one.
    const QPoint onSecond = list_->GetTree()->visualItemRect(Row(1)).center();
    // Picks the menu's fourth entry by position.
    CTaskListPane::SetMenuChooser([](QMenu& menu) { return menu.actions().at(3); });  // Remove
    // Removes row 1, the one under the click, although row 0 is current.
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, onSecond);
    EXPECT_EQ(Names(), std::vector<QString>{"one second.wav"});
}

TEST_F(TaskListTest, ATrimFromTheMenuShowsInTheRowsStartAndEndCells) {
    AddAndWait({Q(media_->oneSecond), Q(media_->threeSeconds)});
    // The trim dialog is modal, so the click below blocks inside its loop; this zero-delay timer
    // runs in that loop, fills in both boxes and accepts. The ASSERT inside it ends only the
    // lambda.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CTrimSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->StartBox()->setText("00:00:01");
        dialog->EndBox()->setText("00:00:02");
        dialog->accept();
    });
    CTaskListPane::SetMenuChooser([](QMenu& menu) { return menu.actions().last(); });  // End Time
    QWidget* viewport = list_->GetTree()->viewport();
    // The click is on row 1, so only that row's trim changes.
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier,
                      list_->GetTree()->visualItemRect(Row(1)).center());
    EXPECT_EQ(Cell(1, 2), "00:00:01");
    EXPECT_EQ(Cell(1, 3), "00:00:02");
    EXPECT_EQ(CTaskListPane::RecordOf(Row(1))->trimEnd, "00:00:02");
    // Row 0 keeps its zero start.
    EXPECT_EQ(Cell(0, 2), "00:00:00");
}

TEST_F(TaskListTest, TheSelectedRowTellsItsLength) {
    AddAndWait({Q(media_->threeSeconds), Q(media_->twoSeconds)});
    QStringList told;
    // Scopes the connection, so the lambda that writes to told stops being called once the test
    // ends.
    QObject guard;
    QObject::connect(pane_.get(), &CTaskListPane::selectedDurationChanged, &guard,
                     [&told](const QString& duration) { told << duration; });
    list_->GetTree()->setCurrentItem(Row(1));
    list_->GetTree()->setCurrentItem(Row(0));
    // Each change of the current row emits that row's length: first two.wav's two seconds, then
    // three.flac's three.
    EXPECT_EQ(told, (QStringList{"00:00:02", "00:00:03"}));
}

TEST_F(TaskListTest, StartWaitsForTheFilesBeingProbedAndCloseDropsThemAtOnce) {
    std::atomic<int> started{0};
    MakePane([&started](const std::string&, std::stop_token stop) {
        ++started;
        // Each probe runs at most 100 × 5 ms = 500 ms, or less if it is asked to stop.
        for (int i = 0; i < 100 && !stop.stop_requested(); ++i) QThread::msleep(5);
        return Length("00:00:05");
    });
    pane_->AddFiles({"/m/a", "/m/b", "/m/c"});
    EXPECT_TRUE(pane_->IsProbing());
    EXPECT_FALSE(list_->isHidden()) << "the list shows that it is working";
    EXPECT_FALSE(pane_->BusyLine()->isHidden());
    int rowsWhenStarted = -1;
    pane_->WhenIdle([&] { rowsWhenStarted = pane_->RowCount(); });
    ASSERT_TRUE(WaitUntil([&] { return rowsWhenStarted >= 0; }));
    // WhenIdle waited for all three probes; with two at a time, the third started only after one
    // of the first two finished.
    EXPECT_EQ(rowsWhenStarted, 3);
    EXPECT_TRUE(pane_->BusyLine()->isHidden());

    pane_->AddFiles({"/m/d", "/m/e", "/m/f", "/m/g"});
    // Five started means the two first probes of this add are running and two files are still
    // waiting.
    ASSERT_TRUE(WaitUntil([&] { return started >= 5; }));
    pane_->Shutdown();  // the window closes
    EXPECT_FALSE(pane_->IsProbing());
    // 700 ms is longer than the 500 ms ceiling of a single probe.
    QTest::qWait(700);  // longer than any probe here
    EXPECT_EQ(pane_->RowCount(), 3) << "no row appears after the close";
    EXPECT_LE(started.load(), 5) << "waiting files never start";
}

TEST_F(TaskListTest, TheInterfaceKeepsTurningWhileFiftyFilesAreProbed) {
    // Each probe takes a while, as the encoder's does, so that the add lasts
    // long enough to show the loop turning.
    MakePane([](const std::string& path, std::stop_token stop) {
        // Forty milliseconds per file: with two probes at a time, 50 files take at least about 1 s
        // before the encoder's own time.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return EngineProbe()(path, stop);
    });
    QStringList paths;
    for (int i = 0; i < 50; ++i) {
        // The copies go into the shared folder and are overwritten if a copy already exists.
        const std::string copy = media_->folder / ("copy " + std::to_string(i) + ".wav");
        std::filesystem::copy_file(media_->oneSecond, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        paths << Q(copy);
    }
    QElapsedTimer clock;
    qint64 last = 0, longestGap = 0;
    int ticks = 0;
    QTimer timer;
    // Each tick logs the time since the last tick; longestGap is the longest stall of the event
    // loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
        ++ticks;
    });
    clock.start();
    timer.start(10);
    pane_->AddFiles(paths);
    const qint64 addReturnedAfter = clock.elapsed();
    // The wait is stretched to two minutes for fifty real probes.
    ASSERT_TRUE(WaitUntil([this] { return !pane_->IsProbing(); }, 120000));
    const qint64 total = clock.elapsed();
    timer.stop();
    EXPECT_EQ(pane_->RowCount(), 50);
    EXPECT_EQ(Cell(49, 0), "copy 49.wav");
    EXPECT_EQ(Cell(49, 1), "00:00:01");
    // Probed on the interface thread the whole add would be one long gap;
    // here the loop turns throughout (generous bounds for a loaded machine).
    EXPECT_LT(addReturnedAfter, 1000);
    EXPECT_GE(ticks, 10) << "in " << total << " ms";
    // The allowed gap is a third of the whole add, but never less than 1.5 s: a 6000 ms add allows
    // 2000 ms, a 3000 ms add 1500 ms.
    EXPECT_LT(longestGap, std::max<qint64>(1500, total / 3)) << "of " << total << " ms";
}

TEST_F(TaskListTest, ClearAllAndRemovingTheLastRowWhileFilesAreReadDropThem) {
    std::atomic<int> started{0}, stopped{0};
    // Each probe runs at most 200 × 5 ms = 1 s; it counts itself in stopped when it ended because
    // it was asked to stop.
    MakePane([&](const std::string&, std::stop_token stop) {
        ++started;
        for (int i = 0; i < 200 && !stop.stop_requested(); ++i) QThread::msleep(5);
        if (stop.stop_requested()) ++stopped;
        return Length("00:00:05");
    });
    // The same checks run first with Clear All, then with removing the only finished row.
    for (const bool byRemove : {false, true}) {
        started = 0;
        stopped = 0;
        AddAndWait({"/m/first"});
        pane_->AddFiles({"/m/a", "/m/b", "/m/c", "/m/d", "/m/e"});
        // Three started: /m/first has finished, and a and b are running while c, d and e wait.
        ASSERT_TRUE(WaitUntil([&] { return started >= 3; }));  // two are being read
        int rowsWhenIdle = -1;
        pane_->WhenIdle([&] { rowsWhenIdle = pane_->RowCount(); });
        if (byRemove) {
            // Row 0 is the only row, so removing it empties the list and drops the files still
            // being probed.
            pane_->RemoveRow(Row(0));
        } else {
            pane_->ClearAll();
        }
        EXPECT_FALSE(pane_->IsProbing()) << byRemove;
        // The idle callback ran at once, with no rows.
        EXPECT_EQ(rowsWhenIdle, 0) << "Start, waiting for the files, goes on at once";
        EXPECT_TRUE(WaitUntil([&] { return stopped >= 2; })) << "running probes were stopped";
        QTest::qWait(300);
        EXPECT_EQ(pane_->RowCount(), 0) << "no dropped file comes back as a row";
        // Still 3: c, d and e were dropped before they started.
        EXPECT_EQ(started.load(), 3) << "waiting files never start";
        EXPECT_TRUE(list_->isHidden());
    }
    // The list takes files again afterwards.
    AddAndWait({"/m/later"});
    EXPECT_EQ(Names(), std::vector<QString>{"later"});
}

TEST_F(TaskListTest, AFileOfUnknownLengthCarriesThatToItsTask) {
    MakePane([](const std::string& path, std::stop_token) {
        engine::ProbeOutcome outcome;
        // Both files get the same length text; only the verdict differs.
        outcome.verdict = path.ends_with("stream") ? engine::ProbeVerdict::kLengthUnknown
                                                   : engine::ProbeVerdict::kLength;
        outcome.length = "00:05:00";
        return ProbeAnswer(outcome);
    });
    AddAndWait({"/m/stream", "/m/file"});
    // The verdict alone sets lengthUnknown: the stream has it even though a length was given.
    EXPECT_TRUE(CTaskListPane::RecordOf(Row(0))->lengthUnknown);
    EXPECT_FALSE(CTaskListPane::RecordOf(Row(1))->lengthUnknown);
}

}  // namespace
