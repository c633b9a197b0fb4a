// The preview pane with the real player on generated media (no picture, no
// sound), and with a stand-in player for the launching cases.

#include "converter/preview/preview_pane.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "common/temp_folder.h"
#include "converter/engine/task/media_record.h"
#include "converter/skin/bitmap_slider.h"
#include "converter/skin/color_static.h"
#include "platform/program_folder.h"
#include "preview_test_support.h"

using preview::PlayerState;

namespace {

// The pane's controls on a window of the main window's size.
struct PaneWindow {
    QWidget window;
    QWidget* screen = new QWidget(&window);
    CBitmapSlider* slider = new CBitmapSlider(&window, CPreviewPane::kSeekSliderId);
    CColorStatic* label = new CColorStatic(&window);
    std::unique_ptr<CPreviewPane> pane;
    // The selected row: a row of a list, holding its task.
    QTreeWidgetItem row;
    const engine::CMediaRecord* selected = nullptr;

    PaneWindow() {
        window.resize(860, 530);
        screen->setGeometry(564, 110, 277, 216);
        slider->move(570, 400);
        label->setGeometry(700, 420, 130, 14);
        CPreviewPane::SetUpSeekSlider(slider);
        pane = std::make_unique<CPreviewPane>(PreviewControls{screen, slider, nullptr, label});
        pane->SetSelectedTaskSource([this] {
            return selected ? PreviewTask{&row, selected} : PreviewTask{};
        });
        pane->SetVideoDriver(1);  // -vo null
        pane->SetAudioOutput(1);  // -ao null
        window.show();
    }

    // Presses and releases the slider's thumb at `position` percent, as a user would.
    void ClickSliderAt(int position) {
        const QPoint at(slider->PositionToPixel(position), slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, at);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    }
};

class PreviewPane : public testing::Test {
protected:
    void SetUp() override { platform::SetProgramFolder(QUILLON_BUILD_DIR); }
    void TearDown() override { platform::SetProgramFolder(""); }
};

}  // namespace

TEST_F(PreviewPane, PlaysMovesTheTimeSeeksToHalfAndStopResets) {
    TempFolder folder;
    engine::CMediaRecord task(folder / "clip.avi", "00:00:20");
    ASSERT_TRUE(previewtest::MakeVideo(task.sourcePath, 20));
    PaneWindow w;
    w.selected = &task;
    CMPlayer& player = w.pane->Player();
    QSignalSpy started(&player, &CMPlayer::playerStarted);
    QSignalSpy stopped(&player, &CMPlayer::playerStopped);

    EXPECT_EQ(w.label->Text(), "00:00:00 / 00:00:00");
    w.pane->Play();
    EXPECT_EQ(w.pane->PreviewItem(), &w.row);
    EXPECT_EQ(player.CommandLine().back(), task.sourcePath);
    ASSERT_TRUE(started.wait(10000));
    EXPECT_EQ(player.State(), PlayerState::Playing);
    EXPECT_EQ(player.MediaInfo().length, 20);
    // The time moves (a busy machine may skip a second between two answers).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return w.label->Text().endsWith(" / 00:00:20") &&
                   w.label->Text() != "00:00:00 / 00:00:20";
        },
        5000))
        << w.label->Text().toStdString();

    w.ClickSliderAt(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.MediaInfo().position >= 10; }, 5000));
    const int landed = player.MediaInfo().position;
    EXPECT_LE(landed, 13);  // near the half, not at the end
    // The slider follows the position once a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.slider->GetPos() >= 50; }, 3000));
    EXPECT_LE(w.slider->GetPos(), 65);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.label->Text().startsWith("00:00:1"); }, 2000))
        << w.label->Text().toStdString();

    const pid_t pid = static_cast<pid_t>(player.PlayerPid());
    w.pane->Stop();
    EXPECT_FALSE(previewtest::ProcessExists(pid));
    ASSERT_TRUE(stopped.wait(2000));
    EXPECT_EQ(w.slider->GetPos(), 0);
    EXPECT_EQ(w.label->Text(), "00:00:00 / 00:00:20");
    EXPECT_EQ(w.pane->TimeLabelText(), w.label->Text());
    // Idle: the pane's timers no longer move anything.
    w.slider->SetPos(30);
    QTest::qWait(1200);
    EXPECT_EQ(w.slider->GetPos(), 30);
}

TEST_F(PreviewPane, RemovingThePlayingRowStopsIt) {
    TempFolder folder;
    engine::CMediaRecord task(folder / "tone.mp3", "00:00:30");
    engine::CMediaRecord other(folder / "other.mp3", "00:00:05");
    ASSERT_TRUE(previewtest::MakeAudio(task.sourcePath, 30));
    PaneWindow w;
    w.selected = &task;
    QSignalSpy started(&w.pane->Player(), &CMPlayer::playerStarted);
    w.pane->Play();
    ASSERT_TRUE(started.wait(10000));
    EXPECT_FALSE(w.pane->Player().MediaInfo().hasVideo);  // audio plays over the idle picture

    QTreeWidgetItem otherRow;
    w.pane->StopIfPreviewing(&otherRow);
    EXPECT_TRUE(w.pane->IsPlaying());
    // Another selection changes the total at once; the time is still this task's.
    w.pane->SelectionChanged(QString::fromStdString(other.duration));
    EXPECT_EQ(w.label->Text(), "00:00:00 / 00:00:05");

    const pid_t pid = static_cast<pid_t>(w.pane->Player().PlayerPid());
    w.pane->StopIfPreviewing(&w.row);
    EXPECT_FALSE(w.pane->IsPlaying());
    EXPECT_EQ(w.pane->PreviewItem(), nullptr);
    EXPECT_FALSE(previewtest::ProcessExists(pid));
}

TEST_F(PreviewPane, SoundOnlyFileIsNamedOnTheScreenWithItsCover) {
    TempFolder folder;
    engine::CMediaRecord task(folder / "Song with cover.mp3", "00:00:20");
    const std::string command = std::string("'") + QUILLON_BUILD_DIR +
                                "/codecs/coder' -nostdin -v error -y -f lavfi -i "
                                "sine=frequency=440:duration=20 -f lavfi -i "
                                "color=c=red:s=96x64:d=1 -map 0:a -map 1:v -frames:v 1 -c:a "
                                "libmp3lame -c:v png -disposition:v attached_pic '" +
                                task.sourcePath + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PaneWindow w;
    w.selected = &task;
    QSignalSpy started(&w.pane->Player(), &CMPlayer::playerStarted);
    w.pane->Play();
    ASSERT_TRUE(started.wait(10000));
    ASSERT_FALSE(w.pane->Player().MediaInfo().hasVideo);
    EXPECT_EQ(w.pane->SoundOnlyName(), QStringLiteral("Song with cover.mp3"));
    // The cover is read beside the playing; then the screen shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.pane->SoundOnlyCover().isNull(); }, 5000));
    // A cover that is not square keeps its proportions (3:2 here).
    const QImage cover = w.pane->SoundOnlyCover();
    EXPECT_EQ(cover.width() * 2, cover.height() * 3) << cover.width() << "x" << cover.height();
    const QImage shot = w.screen->grab().toImage();
    const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 3);
    EXPECT_GT(middle.red(), 200) << middle.name().toStdString();
    EXPECT_LT(middle.green(), 60) << middle.name().toStdString();

    w.pane->Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.pane->SoundOnlyName().isEmpty(); }, 3000));
}

TEST_F(PreviewPane, UnreadableFileFailsAndLeavesThePaneIdle) {
    TempFolder folder;
    engine::CMediaRecord task(folder / "broken.avi", "00:01:00");
    WriteFile(task.sourcePath, "RIFF but nothing a player could read");
    PaneWindow w;
    w.selected = &task;
    QSignalSpy failed(&w.pane->Player(), &CMPlayer::playerFailed);
    QSignalSpy started(&w.pane->Player(), &CMPlayer::playerStarted);
    w.pane->Play();
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(w.pane->Player().State(), PlayerState::Stopped);
    EXPECT_EQ(w.slider->GetPos(), 0);
    EXPECT_EQ(w.label->Text(), "00:00:00 / 00:01:00");
}

TEST_F(PreviewPane, NothingSelectedNothingPlayingAndLaunching) {
    TempFolder folder;
    previewtest::WriteScript(folder / "codecs/player", "exec sleep 1000\n");
    PaneWindow w;
    platform::SetProgramFolder(folder.Path());
    QSignalSpy launched(&w.pane->Player(), &CMPlayer::playerLaunched);

    w.pane->Play();  // no selected row
    QTest::qWait(50);
    EXPECT_EQ(launched.count(), 0);
    EXPECT_EQ(w.pane->PreviewItem(), nullptr);

    // Dragging while nothing plays puts the thumb back at 0.
    w.ClickSliderAt(70);
    QTest::qWait(50);
    EXPECT_EQ(w.slider->GetPos(), 0);

    engine::CMediaRecord task(folder / "any.avi", "01:02:05");
    w.selected = &task;
    w.pane->Play();
    ASSERT_EQ(w.pane->Player().State(), PlayerState::Launching);
    w.pane->Stop();  // Stop waits for playback to begin
    EXPECT_EQ(w.pane->Player().State(), PlayerState::Launching);
    w.pane->UpdateTimeLabel(3725);
    EXPECT_EQ(w.label->Text(), "01:02:05 / 01:02:05");
    // A batch or a cleared list stops a launching player too.
    const pid_t pid = static_cast<pid_t>(w.pane->Player().PlayerPid());
    w.pane->StopIfPlaying();
    EXPECT_EQ(w.pane->Player().State(), PlayerState::Stopped);
    EXPECT_FALSE(previewtest::ProcessExists(pid));
}
