// The progress window and Start with the real encoder on short generated media:
// what the bars, labels and messages show, Stop answered both ways, a failing
// task in the middle, and the open-folder choice carried back into Config.ini.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "common/media_run.h"
#include "common/temp_folder.h"
#include "converter/shell/batch/batch_starter.h"
#include "converter/shell/batch/converting_dlg.h"
#include "converter/shell/tasks/task_list_pane.h"
#include "converter/shell/window/converter_dlg.h"
#include "converter/skin/column_tree_ctrl.h"
#include "platform/desktop.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "presetlib/profile_record.h"
#include "window_parts_support.h"

namespace fs = std::filesystem;

namespace {

// Takes the first shipped profile whose format is "mp3". If there is none, it returns a default
// record, and the format assertion in SetUp then stops the test.
ProfileRecord Mp3Profile() {
    for (const ProfileRecord& profile : mediatest::ShippedProfiles()) {
        if (std::string(profile.format) == "mp3") return profile;
    }
    return ProfileRecord{};
}

// A 1200-second mono tone at 8000 Hz. It is long enough that a task converting it is still running
// when a test stops it or watches its unfinished file. The low rate and single channel keep the
// file small.
bool MakeLongTone(const std::string& path) {
    return mediatest::MakeMedia(path, {"sine=frequency=440:duration=1200:sample_rate=8000"},
                                {"-ac", "1"});
}

// Asks ffprobe for the container duration alone, printed as a bare number. A timeout of 30 s, a
// failed start or a nonzero exit gives -1, so any EXPECT_NEAR against a positive length then
// fails.
double ProbedSeconds(const std::string& path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1",
                 QString::fromStdString(path)});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) return -1;
    return probe.readAllStandardOutput().trimmed().toDouble();
}

// Bare file names, sorted, so that comparisons do not depend on directory order. Hidden entries
// are listed too, which lets the stop test spot the ".quillon-unfinished-" file.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Answers the next stop question with `button` once `ready` says so; the box is
// left open until then, so that what happens meanwhile can be watched. The
// answer goes with `owner`, so that an unasked one never answers a later test.
void AnswerStopQuestion(QObject* owner, QMessageBox::StandardButton button,
                        std::function<bool()> ready = {}) {
    // Parented to `owner`: when the owner is destroyed, the timer is destroyed with it. It polls
    // every 20 ms because the question only appears after the Stop click that follows this call.
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, [poll, button, ready] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Nothing happens while no message box is the active modal widget. The progress window
        // itself casts to null here. It also waits while `ready` says no.
        if (box == nullptr || (ready && !ready())) return;
        // The timer is stopped before the click so it cannot fire again while the click is
        // handled. It uses deleteLater because this code runs inside the timer's own timeout slot.
        poll->stop();
        poll->deleteLater();
        box->button(button)->click();
    });
    poll->start(20);
}

using Kind = engine::OutcomeKind;

// What became of each task of the window's batch, in list order.
std::vector<Kind> Kinds(const CConvertingDlg& dialog) {
    std::vector<Kind> kinds;
    // One kind per task, in the order of dialog.Outcomes().
    for (const engine::TaskOutcome& outcome : dialog.Outcomes()) kinds.push_back(outcome.kind);
    return kinds;
}

// Source media made once for the whole test program: tone1 is 1 s, tone2 is 2 s, tone3 is 1 s,
// thirty is 30 s and long1 is 1200 s. Throwing when the encoder fails makes every test that uses
// the media fail, instead of running against missing files.
struct Media {
    TempFolder folder;
    std::string tone1, tone2, tone3, long1, thirty;
    Media() {
        // Set here too, because SetUp calls SharedMedia() before it calls UseBuildProgramFolder
        // itself, so the first construction would otherwise run without it.
        shelltest::UseBuildProgramFolder();
        tone1 = folder / "one.wav";
        tone2 = folder / "two.wav";
        tone3 = folder / "three.wav";
        long1 = folder / "long.wav";
        thirty = folder / "thirty.wav";
        const bool made = shelltest::MakeTone(tone1, 1) && shelltest::MakeTone(tone2, 2) &&
                          shelltest::MakeTone(tone3, 1) && shelltest::MakeTone(thirty, 30) &&
                          MakeLongTone(long1);
        if (!made) throw std::runtime_error("the encoder made no test media");
    }
};

// A function-local static, built on first use and kept, along with its TempFolder, until the
// program exits.
Media& SharedMedia() {
    static Media media;
    return media;
}

// Each test gets its own temp folder with an empty "out" folder, the mp3 profile, a desktop
// recorder in place of the real desktop, and a recorder of the messages the shell shows.
class BatchWindowTest : public testing::Test {
protected:
    void SetUp() override {
        media_ = &SharedMedia();
        shelltest::UseBuildProgramFolder();
        // Opening folders and power-off requests go to desktop_. TearDown puts nullptr back,
        // because desktop_ dies with the fixture.
        platform::SetDesktop(&desktop_);
        out_ = tmp_ / "out";
        fs::create_directory(out_);
        profile_ = Mp3Profile();
        ASSERT_EQ(std::string(profile_.format), "mp3") << "no shipped profile writes mp3";
    }
    void TearDown() override { platform::SetDesktop(nullptr); }

    // A progress window for `sources`, opened as Start opens it.
    std::unique_ptr<CConvertingDlg> OpenBatch(const std::vector<std::string>& sources,
                                              bool openFolder = false, int atOnce = 1) {
        // Frees the records of an earlier batch in the same test. The dialog that used them has
        // already been destroyed by then, as in the per-group loop below.
        records_.clear();
        std::vector<engine::CMediaRecord*> tasks;
        for (const std::string& source : sources) {
            records_.push_back(std::make_unique<engine::CMediaRecord>(source, ""));
            // The records stay owned by records_, so the raw pointers handed to the plan stay
            // valid for as long as the fixture lives.
            tasks.push_back(records_.back().get());
        }
        auto dialog = std::make_unique<CConvertingDlg>(nullptr);
        // Plan() hands back a reference, so a test can still change the plan after OpenBatch
        // returns. Several tests rely on the batch reading it only once it starts.
        dialog->Plan() = engine::MakeConversionPlan(tasks, out_, profile_);
        dialog->SetOpenOutputFolder(openFolder);
        dialog->SetParallelTasks(atOnce);
        // open() shows the window and returns at once, unlike exec(). The batch then runs while
        // the test waits inside WaitUntil.
        dialog->open();
        return dialog;
    }

    bool WaitForEnd(CConvertingDlg& dialog, int timeoutMs = 60000) {
        // The end is detected by the window no longer being visible. The result is false once
        // timeoutMs (60 s by default) passes first.
        return shelltest::WaitUntil([&] { return !dialog.isVisible(); }, timeoutMs);
    }

    Media* media_ = nullptr;
    TempFolder tmp_;
    std::string out_;
    ProfileRecord profile_{};
    platform::DesktopRecorder desktop_;
    shelltest::MessageRecorder messages_;
    // Owned task records. They are kept past OpenBatch so that a test can edit one before the
    // batch starts, as records_[0]->trimStart does.
    std::vector<std::unique_ptr<engine::CMediaRecord>> records_;
};

TEST_F(BatchWindowTest, ABatchOfOneFillsBothBarsSaysFinishedAndDoesTheEndChoices) {
    // The open-folder choice is passed in as true; the window's check box must show it before
    // anything has run.
    auto dialog = OpenBatch({media_->tone1}, /*openFolder=*/true);
    EXPECT_TRUE(dialog->OpenFolderCheck()->isChecked());
    // The file label is empty before the first task has been named.
    EXPECT_EQ(dialog->FileLabel()->text(), "");
    // Turn-off is checked with a countdown of 1, so the countdown runs out within the test and its
    // request reaches the recorder.
    dialog->TurnOffCheck()->setChecked(true);
    dialog->SetTurnOffCountdown(1);
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(dialog->FileBar()->value(), 100);
    EXPECT_EQ(dialog->BatchBar()->value(), 100);
    // With one task at a time, the counter reads "File [n/m]". After the end, the labels keep the
    // last task they showed.
    EXPECT_EQ(dialog->CounterLabel()->text(), "File [1/1]");
    EXPECT_EQ(dialog->FileLabel()->text(), "Creating one.mp3");
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].caption, "Information");
    EXPECT_EQ(messages_.Messages()[0].text, "The conversion is complete.");
    EXPECT_EQ(messages_.Messages()[0].icon, MessageIcon::None);
    // The countdown ran out: one request to the login manager, through the seam.
    EXPECT_EQ(desktop_.powerOffRequests, 1);
    // Exactly one folder is opened, the output folder, because openFolder was true.
    EXPECT_EQ(desktop_.opened, std::vector<std::string>{out_});
    EXPECT_TRUE(dialog->OpenOutputFolder());
    EXPECT_NEAR(ProbedSeconds(out_ + "/one.mp3"), 1.0, 0.1);
}

TEST_F(BatchWindowTest, StopConfirmedDuringTheSecondOfThreeRemovesOnlyItsUnfinishedFile) {
    // A file of the user's own in the output folder; stopping the batch must leave it alone.
    std::ofstream(out_ + "/keep.txt") << "the user's own";
    auto dialog = OpenBatch({media_->tone1, media_->long1, media_->tone3});
    // The second task is writing its unfinished file.
    ASSERT_TRUE(shelltest::WaitUntil([&] {
        if (dialog->CounterLabel()->text() != "File [2/3]") return false;
        for (const std::string& name : Names(out_)) {
            if (name.starts_with(".quillon-unfinished-")) return true;
        }
        return false;
    }));
    // The answer is registered before the click, because the click is what raises the question.
    AnswerStopQuestion(dialog.get(), QMessageBox::Yes);
    QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(*dialog));

    // The finished first output stays, the unfinished second one is removed, and the third task
    // never starts. A confirmed stop shows no end message.
    EXPECT_EQ(Names(out_), (std::vector<std::string>{"keep.txt", "one.mp3"}));
    EXPECT_TRUE(messages_.Messages().empty());
    EXPECT_TRUE(desktop_.opened.empty());
}

TEST_F(BatchWindowTest, StopAnsweredNoLetsTheBatchFinishWhileTheQuestionKeepsItMoving) {
    auto dialog = OpenBatch({media_->thirty, media_->tone2});
    // A nonzero file bar means the 30 s task is converting when Stop is clicked.
    ASSERT_TRUE(shelltest::WaitUntil([&] { return dialog->FileBar()->value() > 0; }));
    // The question stays open until the second task is under way: the workers'
    // hand-offs reach the window meanwhile.
    AnswerStopQuestion(dialog.get(), QMessageBox::No,
                       [&] { return dialog->CounterLabel()->text() == "File [2/2]"; });
    // The answer No is held back until the counter reads "File [2/2]". This shows that progress
    // reaches the window while the question is open.
    QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(Names(out_), (std::vector<std::string>{"thirty.mp3", "two.mp3"}));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text, "The conversion is complete.");
    // The full 30 s length shows that the question did not cut the first output short.
    EXPECT_NEAR(ProbedSeconds(out_ + "/thirty.mp3"), 30.0, 0.2);
}

TEST_F(BatchWindowTest, AFailingMiddleTaskIsNamedWithItsCauseAndTheBatchGoesOn) {
    const std::string gone = tmp_ / "gone.wav";
    ASSERT_TRUE(shelltest::MakeTone(gone, 1));
    auto dialog = OpenBatch({media_->tone1, gone, media_->tone3});
    // The record still names the file, so the second task finds it gone only when it runs.
    fs::remove(gone);  // deleted after it was added
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(Names(out_), (std::vector<std::string>{"one.mp3", "three.mp3"}));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    const QString text = messages_.Messages()[0].text;
    // The summary counts converted files over all files. Each failure follows as a bullet with the
    // base name and its cause, and the details carry the full path instead.
    EXPECT_TRUE(text.startsWith("2 of 3 files were converted.")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("\n\u2022 gone.wav: the file no longer exists")))
        << text.toStdString();
    EXPECT_EQ(messages_.Messages()[0].details,
              QString::fromStdString(gone) + ": the file no longer exists");
    EXPECT_EQ(Kinds(*dialog),
              (std::vector<Kind>{Kind::kConverted, Kind::kFailed, Kind::kConverted}));
}

TEST_F(BatchWindowTest, AFailureTheWorkerFindsIsToldInTheWordsTheCommandLineUses) {
    // Marks the mp3 profile as a video profile; snprintf stays within the size of the field.
    std::snprintf(profile_.mediaType, sizeof profile_.mediaType, "video");
    auto dialog = OpenBatch({media_->tone1});
    ASSERT_TRUE(WaitForEnd(*dialog));

    // The check happens before anything is written, so no output exists. The cause is kept in the
    // outcome as kNotAudioProfile.
    EXPECT_TRUE(Names(out_).empty());
    ASSERT_EQ(messages_.Messages().size(), 1u);
    // quillon-convert says "failed: SRC: the profile does not make an audio file".
    EXPECT_EQ(
        messages_.Messages()[0].text,
        QString::fromUtf8("0 of 1 files were converted. These files could not be "
                          "converted:\n\u2022 one.wav: the profile does not make an audio file"));
    EXPECT_EQ(messages_.Messages()[0].details,
              QString::fromStdString(media_->tone1) + ": the profile does not make an audio file");
    ASSERT_EQ(dialog->Outcomes().size(), 1u);
    EXPECT_EQ(dialog->Outcomes()[0].result.cause, engine::FailureCause::kNotAudioProfile);
}

TEST_F(BatchWindowTest, AnExistingOutputIsSkippedAndNamedAsSkippedNotFailed) {
    std::ofstream(out_ + "/one.mp3") << "converted before";
    auto dialog = OpenBatch({media_->tone1, media_->tone2});
    // Set after OpenBatch returns, which only works because the batch reads the plan when it
    // starts.
    dialog->Plan().naming.whenExists = engine::ExistingOutput::kSkip;  // before it starts
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(Names(out_), (std::vector<std::string>{"one.mp3", "two.mp3"}));
    // The existing output keeps its bytes: it was skipped, not overwritten.
    EXPECT_EQ(ReadFile(out_ + "/one.mp3"), "converted before");
    EXPECT_EQ(Kinds(*dialog), (std::vector<Kind>{Kind::kSkipped, Kind::kConverted}));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    // Skipped files get their own paragraph after the completion line, apart from failures. The
    // details list the full source path.
    EXPECT_EQ(messages_.Messages()[0].text,
              QString::fromUtf8("The conversion is complete.\n\n1 of 2 files were skipped: their "
                                "output exists already.\n\u2022 one.wav"));
    EXPECT_EQ(messages_.Messages()[0].details, QString::fromStdString(media_->tone1));
}

TEST_F(BatchWindowTest, ARingtoneLongerThanPhonesTakeIsNotedNotFailed) {
    // No break: if several profiles write m4r, the last one is kept.
    for (const ProfileRecord& profile : mediatest::ShippedProfiles()) {
        if (std::string(profile.format) == "m4r") profile_ = profile;
    }
    ASSERT_EQ(std::string(profile_.format), "m4r") << "no shipped ringtone profile";
    const std::string longer = tmp_ / "forty-two.wav";
    // A 42 s source, over the 40 s the message names; the 30 s one stays under it.
    ASSERT_TRUE(shelltest::MakeTone(longer, 42));
    auto dialog = OpenBatch({media_->thirty, longer});
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(Names(out_), (std::vector<std::string>{"forty-two.m4r", "thirty.m4r"}));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text,
              "The conversion is complete.\n\nforty-two.m4r is 42 seconds long: phones take "
              "ringtones of at most 40 seconds. Trim it with Start Time and End Time to use it as "
              "a ringtone.");
    // Both count as converted. Only the outcome of the second task in list order carries the
    // overlong length.
    EXPECT_EQ(Kinds(*dialog), (std::vector<Kind>{Kind::kConverted, Kind::kConverted}));
    EXPECT_EQ(dialog->Outcomes()[1].overlongRingtoneSeconds, 42);
}

TEST_F(BatchWindowTest, AnInputThatEndsBeforeItsLengthIsKeptAndNamedAsEndedEarly) {
    // A damaged download: its header promises a minute, a part of it is there.
    const std::string cut = tmp_ / "cut.mp3";
    // A 60 s tone cut to 200000 bytes: its header still promises a minute, but only part of the
    // audio is there.
    ASSERT_TRUE(shelltest::MakeTone(cut, 60));
    fs::resize_file(cut, 200000);
    auto dialog = OpenBatch({cut, media_->tone1});
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(Names(out_), (std::vector<std::string>{"cut.mp3", "one.mp3"}));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    const QString text = messages_.Messages()[0].text;
    EXPECT_TRUE(text.startsWith("The conversion is complete.\n\nThese files ended early"))
        << text.toStdString();
    const QRegularExpression line(
        QString::fromUtf8("\n\u2022 cut\\.mp3: ended early \\(00:00:(\\d\\d) of 00:01:00\\)$"));
    // The regular expression captures the seconds reached, shown as 00:00:SS, so the test expects
    // less than a minute to have been reached.
    const QRegularExpressionMatch match = line.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    // The written output is within 1 s of the figure the message reports.
    EXPECT_NEAR(ProbedSeconds(out_ + "/cut.mp3"), match.captured(1).toDouble(), 1.0);
    EXPECT_EQ(Kinds(*dialog), (std::vector<Kind>{Kind::kEndedEarly, Kind::kConverted}));
}

TEST_F(BatchWindowTest, AFileTheEncoderCannotStartForFailsAloneWithItsReason) {
    auto dialog = OpenBatch({media_->tone1, media_->tone3});
    // Past the system's limit for one argument: read when the batch starts.
    records_[0]->trimStart = std::string(200 * 1024, '1');
    // The 200 KiB trimStart was set after OpenBatch. It passes Linux's limit of 128 KiB for one
    // argument, so the encoder fails to start with E2BIG for this task alone, and the next task
    // still converts.
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(Names(out_), (std::vector<std::string>{"three.mp3"}));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    const std::string text = messages_.Messages()[0].text.toStdString();
    // Matched with find rather than compared whole, so the test does not depend on the rest of the
    // message.
    EXPECT_NE(text.find("\u2022 one.wav: the encoder could not be started for this file "
                        "(Argument list too long)"),
              std::string::npos)
        << text;
    EXPECT_EQ(Kinds(*dialog), (std::vector<Kind>{Kind::kFailed, Kind::kConverted}));
}

TEST_F(BatchWindowTest, LoudnessThatCannotBeReachedIsNamedInTheEndMessage) {
    const std::string silence = tmp_ / "silence.wav";
    // Two seconds of digital silence, which has no loudness to raise toward a target.
    ASSERT_TRUE(mediatest::MakeMedia(silence, {"anullsrc=d=2"}));
    auto dialog = OpenBatch({silence, media_->tone1});
    // A target of -16 LUFS; the silent file is still converted, and this is noted in the end
    // message rather than failed.
    dialog->Plan().loudness.targetLufs = -16;  // read when the batch starts
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(Names(out_), (std::vector<std::string>{"one.mp3", "silence.mp3"}));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text.toStdString(),
              "The conversion is complete.\n\nThese files were converted, but their loudness was "
              "left as it is:\n\u2022 silence.wav: it is silent: there is no loudness to bring to "
              "the target");
}

TEST_F(BatchWindowTest, EscapeAndEnterWhileConvertingCloseNothing) {
    auto dialog = OpenBatch({media_->long1});
    ASSERT_TRUE(shelltest::WaitUntil([&] { return dialog->FileBar()->value() > 0; }));
    // Escape and Return, which close a QDialog by default, are both ignored while the batch runs.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    // Processes events for 50 ms so that any close or question would have happened by the checks
    // below.
    QTest::qWait(50);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.get());  // no question either
    EXPECT_FALSE(dialog->BatchHasEnded());
    AnswerStopQuestion(dialog.get(), QMessageBox::Yes);
    QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(*dialog));
    EXPECT_TRUE(messages_.Messages().empty());
    // Stopped during the 1200 s task: no output and no end message remain.
    EXPECT_TRUE(Names(out_).empty());
}

TEST_F(BatchWindowTest, TheFirstProfileOfEveryGroupConvertsFromTheWindow) {
    std::vector<std::string> groups;
    for (const ProfileRecord& profile : mediatest::ShippedProfiles()) {
        // Only the first profile of each group is tried; later ones in the same group are passed
        // over.
        if (std::find(groups.begin(), groups.end(), profile.group) != groups.end()) continue;
        groups.push_back(profile.group);
        profile_ = profile;
        // A fresh output folder for each profile, so that Names shows only this run's file.
        fs::remove_all(out_);
        fs::create_directory(out_);
        auto dialog = OpenBatch({media_->tone2});
        // An ASSERT inside the loop ends the whole test at the first profile that does not finish.
        ASSERT_TRUE(WaitForEnd(*dialog)) << profile.name;
        const std::string output = out_ + "/two." + profile.format;
        EXPECT_EQ(Names(out_), std::vector<std::string>{"two." + std::string(profile.format)})
            << profile.name;
        EXPECT_NEAR(ProbedSeconds(output), 2.0, 0.15) << profile.name;
    }
    EXPECT_GE(groups.size(), 5u);
    // Every end message from every profile's run is the plain completion line.
    for (const ShellMessage& message : messages_.Messages()) {
        EXPECT_EQ(message.text, "The conversion is complete.");
    }
}

TEST(ProgressBarRules, FileBarStartsOverAfterAFullBarAndNeverMovesBackWithinATask) {
    struct Case {
        int bar, percent, file, batch;
    };
    // Each row reads: the bar's current position, the new percent (-1 for a task of unknown
    // length), then the expected file bar and batch bar.
    const Case cases[] = {
        {0, 3, 3, 3},         // the first figure of a task
        {100, 3, 3, 100},     // the file bar left full by the previous task starts over
        {40, 39, 40, 40},     // a lower figure moves neither bar back
        {40, 40, 40, 40},     // the same figure changes nothing
        {40, 101, 100, 100},  // above 100: a full bar
        {100, -1, 0, 100},    // a task of unknown length starts from an empty file bar
        {20, -1, 20, 20},     // unknown: the bars stay
    };
    for (const Case& c : cases) {
        // The same pair goes to both functions, so one row checks the file bar and the batch bar
        // together.
        EXPECT_EQ(NextFileBarPosition(c.bar, c.percent), c.file) << c.bar << " " << c.percent;
        EXPECT_EQ(NextBatchBarPosition(c.bar, c.percent), c.batch) << c.bar << " " << c.percent;
    }
    // The same rules on the window's own bars: the file bar at 100 after task
    // one, task two's first report of 3 % with a batch figure below the bar.
    shelltest::UseBuildProgramFolder();
    CConvertingDlg dialog(nullptr);
    // Going by the labels checked here, the arguments are elapsed ms, remaining ms, file percent
    // and batch percent: 1000 and 9000 show as 00:00:01 and 00:00:09.
    dialog.ShowProgress(1000, 9000, 60, 55);
    EXPECT_EQ(dialog.TimeLabel()->text(), "Elapsed time: 00:00:01 / Remaining time: 00:00:09");
    dialog.FileDone();
    // After FileDone, 3 starts the file bar over. The batch figure 51 is below the bar's 55, so
    // that bar stays. A remaining time of -1 shows as "--:--:--".
    dialog.ShowProgress(0, -1, 3, 51);
    EXPECT_EQ(dialog.FileBar()->value(), 3);
    EXPECT_EQ(dialog.BatchBar()->value(), 55);
    EXPECT_EQ(dialog.TimeLabel()->text(), "Elapsed time: 00:00:00 / Remaining time: --:--:--");
    dialog.ShowProgress(-1, -1, 4, 51);  // no times yet: the time line stays
    EXPECT_EQ(dialog.TimeLabel()->text(), "Elapsed time: 00:00:00 / Remaining time: --:--:--");
}

TEST(ProgressWindowWords, ATaskLineSaysWhatTheTaskDoesInTheSelectedLanguage) {
    shelltest::UseBuildProgramFolder();
    using engine::TaskActivity;
    // The text joins a verb for the activity and the task's name; nullopt gives an empty line.
    EXPECT_EQ(CConvertingDlg::LabelText(engine::TaskLabel{TaskActivity::kConverting, "a.mp3"}),
              "Creating a.mp3");
    // A non-ASCII name is passed through unchanged.
    EXPECT_EQ(CConvertingDlg::LabelText(engine::TaskLabel{TaskActivity::kMeasuring, "Grüße.wav"}),
              QString::fromUtf8("Measuring Grüße.wav"));
    EXPECT_EQ(CConvertingDlg::LabelText(std::nullopt), "");  // started, nothing named yet
}

// ------------------------------------------------------------ Start in the window

class StartTest : public BatchWindowTest {
protected:
    void SetUp() override {
        BatchWindowTest::SetUp();
        // A program folder of the test's own, so that Config.ini is its own.
        program_ = tmp_ / "program";
        // The program folder is private to the test, with symlinks to the build's Lang, Profiles,
        // Skins and codecs folders, so resources load while Config.ini stays the test's own.
        fs::create_directory(program_);
        for (const char* part : {"Lang", "Profiles", "Skins", "codecs"}) {
            fs::create_directory_symlink(fs::path(QUILLON_BUILD_DIR) / part,
                                         fs::path(program_) / part);
        }
        // The output folder is stored with a trailing '/', and the open-folder choice is on.
        std::ofstream(program_ + "/Config.ini")
            << "[System]\nDefOutput=" << out_ << "/\n[General]\nOpenDestDir=1\n";
        platform::SetProgramFolder(program_);
        window_ = std::make_unique<CConverterDlg>();
        window_->InitDialog();
        window_->TaskListPane()->AddFiles(
            {QString::fromStdString(media_->tone1), QString::fromStdString(media_->tone2)});
        // Rows appear only later, so the setup waits for both before any test reads the list.
        ASSERT_TRUE(shelltest::WaitUntil([&] { return window_->TaskListPane()->RowCount() == 2; }));
    }
    void TearDown() override {
        // The window is destroyed before the program folder goes back to the build folder.
        window_.reset();
        platform::SetProgramFolder(QUILLON_BUILD_DIR);
        BatchWindowTest::TearDown();
    }
    QTreeWidget* Tree() { return window_->TaskList()->GetTree(); }

    std::string program_;
    std::unique_ptr<CConverterDlg> window_;
};

TEST_F(StartTest, TakesOnlyCheckedRowsAndCarriesTheOpenFolderChoiceIntoConfigIni) {
    Tree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    bool boxWasChecked = false;
    window_->BatchStarter()->SetBeforeRun([&](CConvertingDlg& progress) {
        // A zero-delay timer on the progress window runs only after that window has opened. It
        // records the check box, which starts from OpenDestDir=1, then clears it as a user would.
        QTimer::singleShot(0, &progress, [&] {
            boxWasChecked = progress.OpenFolderCheck()->isChecked();
            progress.OpenFolderCheck()->setChecked(false);
        });
    });
    // Start blocks until the batch is over, so the lambda has run by the next line.
    window_->BatchStarter()->Start();  // returns when the progress window has closed

    EXPECT_TRUE(boxWasChecked);
    EXPECT_EQ(Names(out_), std::vector<std::string>{"two.mp3"});
    EXPECT_TRUE(desktop_.opened.empty());
    // The choice made in the progress window is carried back into the main window's settings.
    EXPECT_FALSE(window_->GetSettings().openDestDir);
    // The list is as it was.
    EXPECT_EQ(Tree()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Tree()->topLevelItem(1)->checkState(0), Qt::Checked);
    // Closing the main window writes its settings, so Config.ini now holds "0".
    window_->done(0);
    EXPECT_EQ(platform::ReadProfileString(program_ + "/Config.ini", "General", "OpenDestDir"),
              std::optional<std::string>("0"));
}

TEST_F(StartTest, AFileNamedOnTheCommandLineInBytesThatAreNotUtf8IsConverted) {
    const std::string source = tmp_ / "bad-\xff-name.wav";
    fs::copy_file(media_->tone2, source);
    // The window is rebuilt so that the command line is set before InitDialog, which reads it.
    window_.reset();
    window_ = std::make_unique<CConverterDlg>();
    window_->SetCommandLine({"Converter", source});
    window_->InitDialog();
    ASSERT_TRUE(shelltest::WaitUntil([&] { return window_->TaskListPane()->RowCount() == 1; }));
    // The record keeps the exact bytes, including 0xFF, which is not valid UTF-8.
    EXPECT_EQ(CTaskListPane::RecordOf(Tree()->topLevelItem(0))->sourcePath, source);

    window_->BatchStarter()->Start();

    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text, "The conversion is complete.");
    const std::vector<std::string> written = Names(out_);
    // The output name keeps the same byte.
    ASSERT_EQ(written, std::vector<std::string>{"bad-\xff-name.mp3"});
    // ffprobe is handed the file under a plain name: the test's own text would lose the byte.
    const std::string plain = tmp_ / "plain.mp3";
    fs::create_symlink(out_ + "/" + written[0], plain);
    EXPECT_NEAR(ProbedSeconds(plain), 2.0, 0.2);
}

TEST_F(StartTest, AMissingFolderWarnsAndNothingIsCreatedNoTaskDoesNothing) {
    const std::string missing = tmp_ / "missing";
    // Start reads the edit, warns and creates nothing.
    window_->OutputEdit()->setText(QString::fromStdString(missing));
    window_->BatchStarter()->Start();
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text,
              "The output folder does not exist. Please choose another folder.");
    EXPECT_EQ(messages_.Messages()[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(fs::exists(missing));

    // Typed but not read: Open still opens the folder Start last read.
    window_->OutputEdit()->setText(QString::fromStdString(out_));
    // OpenFolder opens the folder that Start last read (the missing one), not the out_ now typed
    // into the edit.
    window_->BatchStarter()->OpenFolder();
    EXPECT_EQ(desktop_.opened, std::vector<std::string>{missing});

    // With no row checked, Start shows no message (the count stays at 1) and writes nothing.
    for (int i = 0; i < 2; ++i) Tree()->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    window_->BatchStarter()->Start();
    EXPECT_EQ(messages_.Messages().size(), 1u);
    EXPECT_TRUE(Names(out_).empty());
}

TEST_F(StartTest, AStoredPatternThatCannotBeUsedIsRefusedAtStart) {
    const std::pair<const char*, const char*> cases[] = {
        {"{foo}/{artist", "no such field {foo}"},
        {"/{artist}/{title}", "cannot start with \"/\""},
        {"{artist}/../{title}", "cannot hold \"..\""},
    };
    for (const auto& [pattern, says] : cases) {
        // The message count before this Start, so that each pattern must add exactly one warning.
        const std::size_t shown = messages_.Messages().size();
        // Set straight into the settings, with nothing checking it before Start does.
        window_->GetSettings().output.namePattern = pattern;  // as Config.ini gave it
        window_->BatchStarter()->Start();
        ASSERT_EQ(messages_.Messages().size(), shown + 1) << pattern;
        const QString text = messages_.Messages().back().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("The name pattern \"%1\" cannot be used: ")
                                        .arg(QString::fromUtf8(pattern))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(says))) << text.toStdString();
        EXPECT_EQ(messages_.Messages().back().icon, MessageIcon::Warning);
        // A refused pattern writes nothing.
        EXPECT_TRUE(Names(out_).empty()) << pattern;
    }
}

TEST_F(StartTest, SameNamedSourcesEachGetAnOutputWhenExistingOnesAreSkipped) {
    for (const char* folder : {"a", "b"}) {
        // Two sources with the same name in different folders.
        fs::create_directory(tmp_ / folder);
        fs::copy_file(media_->tone1, tmp_ / (std::string(folder) + "/01 Intro.wav"));
    }
    window_->TaskListPane()->ClearAll();
    window_->TaskListPane()->AddFiles({QString::fromStdString(tmp_ / "a/01 Intro.wav"),
                                       QString::fromStdString(tmp_ / "b/01 Intro.wav")});
    ASSERT_TRUE(shelltest::WaitUntil([&] { return window_->TaskListPane()->RowCount() == 2; }));
    // Even with existing outputs skipped, the second source gets "(1)" instead of being skipped as
    // the first one's output.
    window_->GetSettings().output.skipExisting = true;  // "Skip the file"
    window_->BatchStarter()->Start();
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text, "The conversion is complete.");
    // '(' sorts before '.', so "01 Intro(1).mp3" comes first.
    EXPECT_EQ(Names(out_), (std::vector<std::string>{"01 Intro(1).mp3", "01 Intro.mp3"}));
}

TEST_F(StartTest, BrowseStartsAtTheFolderAndTakesTheChosenOne) {
    QString title, start;
    // A static chooser hook. It records the title and starting folder and answers the temp folder.
    CBatchStarter::SetFolderChooser([&](QWidget*, const QString& t, const QString& s) {
        title = t;
        start = s;
        return QString::fromStdString(tmp_.PathWithoutSlash());
    });
    window_->BatchStarter()->Browse();
    // Reset at once, so later tests get the real chooser.
    CBatchStarter::SetFolderChooser({});
    EXPECT_EQ(title, "Select Output Folder");
    // Config.ini stored the folder with a trailing '/', but the chooser starts at it without one.
    EXPECT_EQ(start, QString::fromStdString(out_));  // without its trailing '/'
    EXPECT_EQ(window_->OutputEdit()->text(), QString::fromStdString(tmp_.PathWithoutSlash()));
}

TEST_F(BatchWindowTest, SeveralTasksAtOnceShowALineEachAndCountTheFinishedOnes) {
    // Rows 1 and 3 make the same name: the first in the list gets the plain one.
    fs::create_directory(tmp_ / "again");
    const std::string sameName = tmp_ / "again/thirty.wav";
    // A 1 s tone copied under the name thirty.wav, so two rows would produce thirty.mp3.
    fs::copy_file(media_->tone1, sameName);
    auto dialog = OpenBatch({media_->thirty, media_->tone2, sameName}, false, /*atOnce=*/2);
    // Two tasks at once give two task lines.
    ASSERT_EQ(dialog->TaskLineCount(), 2);
    // Both lines show a task of their own while the two convert.
    ASSERT_TRUE(shelltest::WaitUntil([&] {
        const QString a = dialog->TaskLineLabel(0)->text(), b = dialog->TaskLineLabel(1)->text();
        return a.startsWith("Creating ") && b.startsWith("Creating ") && a != b;
    }));
    // With tasks running in parallel, the counter counts finished files as "Finished [n/m]" rather
    // than showing the task it is on.
    EXPECT_TRUE(dialog->CounterLabel()->text().startsWith("Finished [")) << "files finished of all";
    ASSERT_TRUE(WaitForEnd(*dialog));

    EXPECT_EQ(dialog->CounterLabel()->text(), "Finished [3/3]");
    EXPECT_EQ(dialog->BatchBar()->value(), 100);
    // Each line keeps the last file it showed, under the name that file got.
    QStringList shown{dialog->TaskLineLabel(0)->text(), dialog->TaskLineLabel(1)->text()};
    EXPECT_TRUE(shown.contains("Creating thirty(1).mp3")) << shown.join(" | ").toStdString();
    EXPECT_EQ(Names(out_), (std::vector<std::string>{"thirty(1).mp3", "thirty.mp3", "two.mp3"}));
    EXPECT_NEAR(ProbedSeconds(out_ + "/thirty.mp3"), 30.0, 0.2);
    // The durations show which source got which name: the 30 s source, first in the list, got the
    // plain name, and the 1 s copy got "(1)".
    EXPECT_NEAR(ProbedSeconds(out_ + "/thirty(1).mp3"), 1.0, 0.1);
}

TEST_F(BatchWindowTest, WorkersGoOnWhileTheWindowIsBusy) {
    auto dialog = OpenBatch({media_->tone1, media_->tone2});
    ASSERT_TRUE(shelltest::WaitUntil([&] { return !dialog->FileLabel()->text().isEmpty(); }));
    // The interface thread handles nothing for a while: the encoders still
    // convert, as no report waits for the window.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The test thread sleeps for up to 30 s without processing events. Both outputs appearing
    // anyway shows that the workers do not wait for the window.
    while (!(fs::exists(out_ + "/two.mp3")) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(fs::exists(out_ + "/one.mp3"));
    EXPECT_TRUE(fs::exists(out_ + "/two.mp3"));
    ASSERT_TRUE(WaitForEnd(*dialog));
    // Once events run again, the counter and label catch up with the last task.
    EXPECT_EQ(dialog->CounterLabel()->text(), "File [2/2]");
    EXPECT_EQ(dialog->FileLabel()->text(), "Creating two.mp3");
}

TEST_F(BatchWindowTest, AVideoWithoutSoundIsNotedInTheWindowAndNamedAtTheEnd) {
    const std::string silent = tmp_ / "silent clip.mp4";
    // "-an" drops the audio, leaving a 2 s picture with no sound.
    ASSERT_TRUE(mediatest::MakeMedia(silent, {"testsrc=size=160x120:rate=10:duration=2"}, {"-an"}));
    auto dialog = OpenBatch({silent, media_->tone1});
    ASSERT_TRUE(WaitForEnd(*dialog));  // nothing to click on the way

    // The notice is shown in the window itself, and no box interrupts the batch.
    EXPECT_EQ(dialog->NoticeLabel()->text(),
              "silent clip.mp4: The input media does not contain audio stream!");
    EXPECT_EQ(Names(out_), std::vector<std::string>{"one.mp3"});
    ASSERT_EQ(messages_.Messages().size(), 1u) << "one box, at the end";
    const ShellMessage& end = messages_.Messages()[0];
    EXPECT_TRUE(end.text.endsWith(QString::fromUtf8("\u2022 silent clip.mp4: it has no audio")))
        << end.text.toStdString();
    // The encoder's own words are in the details, under the program's.
    EXPECT_TRUE(end.details.startsWith(QString::fromStdString(silent) + ": it has no audio\n"))
        << end.details.toStdString();
    // The encoder's own report appears in the details, after the program's reason.
    EXPECT_TRUE(end.details.contains("the encoder reported: ")) << end.details.toStdString();
}

// Records what the bridge hands on.
class ProgressRecorder : public IBatchProgress {
public:
    // Only batch figures and the end are recorded; the other callbacks do nothing.
    void OnTaskStarted(const engine::RunningTask&) override {}
    void OnTaskEnded(const engine::RunningTask&, const engine::TaskOutcome&) override {}
    void OnBatchChanged(const engine::BatchFigures& figures) override {
        // Counts the deliveries that reach the window thread and keeps the last percent received.
        ++changes;
        lastPercent = figures.batchPercent;
    }
    void OnNoStreamNotice(int) override {}
    void OnBatchFinished(engine::BatchStep) override { finished = true; }
    int changes = 0;
    int lastPercent = -1;
    bool finished = false;
};

TEST(ConvertingBridgeTest, FiguresAreCoalescedTheLatestArrivesAndComesBeforeTheEnd) {
    QWidget window;
    ProgressRecorder progress;
    // Reports are made on a worker thread and delivered to `progress` on the thread of `window`.
    CConvertingBridge bridge(&window, &progress);
    std::thread worker([&bridge] {
        for (int i = 0; i < 2000; ++i) {
            engine::BatchFigures figures;
            figures.count = 1;
            // The percent rises from 0 to 99: the last report is 1999 * 100 / 2000 = 199900 /
            // 2000, which integer division makes 99.
            figures.batchPercent = i * 100 / 2000;
            bridge.BatchChanged(figures);
        }
        bridge.BatchFinished(engine::BatchStep::kCompleted);
    });
    // join returns before this thread has processed any events, so BatchChanged and BatchFinished
    // did not block on the window.
    worker.join();  // no report waited for the window
    ASSERT_TRUE(shelltest::WaitUntil([&] { return progress.finished; }));
    // Checked only after the end has arrived, so the latest figure must be delivered before the
    // end.
    EXPECT_EQ(progress.lastPercent, 99);
    // Fewer than 40 deliveries out of 2000 reports shows that waiting figures are coalesced into
    // the newest one.
    EXPECT_LT(progress.changes, 40);
    // The bridge's own count of handed-over figures matches the deliveries the recorder saw.
    EXPECT_EQ(bridge.FiguresHandedOver(), progress.changes);
}

}  // namespace
