// The preview in the real main window on a real X server (run under Xvfb): the
// test pattern of a playing video shows inside the preview screen, the slider
// moves, and nothing of the player is left after the window closes.

#include <gtest/gtest.h>

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "common/temp_folder.h"
#include "converter/engine/task/media_record.h"
#include "converter/preview/preview_pane.h"
#include "converter/shell/window/control_ids.h"
#include "converter/shell/window/converter_dlg.h"
#include "converter/skin/bitmap_slider.h"
#include "converter/skin/bmp_button.h"
#include "converter/skin/column_tree_ctrl.h"
#include "platform/program_folder.h"
#include "preview_test_support.h"

namespace {

// A program folder of its own (its settings file is written at close), with
// the build's codecs and data folders.
void LayOutProgramFolder(const TempFolder& folder) {
    namespace fs = std::filesystem;
    for (const char* name : {"codecs", "Lang", "Profiles", "Skins"}) {
        const fs::path target = fs::path(QUILLON_BUILD_DIR) / name;
        if (fs::exists(target)) fs::create_directory_symlink(target, folder / name);
    }
    platform::SetProgramFolder(folder.Path());
}

// How many pixels of `image` are strongly coloured: the test pattern's bars
// are, the idle picture and the window's greys are not.
int ColouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            count += spread > 120;
        }
    }
    return count;
}

QImage GrabScreenArea(const QWidget* widget) {
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

}  // namespace

TEST(PreviewWindow, PlayingVideoShowsInsideThePreviewScreen) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    }
    TempFolder folder;
    LayOutProgramFolder(folder);
    engine::CMediaRecord task(folder / "pattern.avi", "00:00:20");
    ASSERT_TRUE(previewtest::MakeVideo(task.sourcePath, 20));

    auto dialog = std::make_unique<CConverterDlg>();
    dialog->InitDialog();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QWidget* screen = dialog->PreviewScreen();
    CPreviewPane* pane = dialog->PreviewPane();
    ASSERT_TRUE(screen && pane);
    // Only the surface the player draws into has a native window of its own.
    ASSERT_NE(pane->VideoSurface(), nullptr);
    EXPECT_TRUE(pane->VideoSurface()->testAttribute(Qt::WA_NativeWindow));
    EXPECT_FALSE(screen->testAttribute(Qt::WA_NativeWindow));
    const QImage idle = GrabScreenArea(screen);
    EXPECT_LT(ColouredPixels(idle), 50);

    // A row holding its task, selected, then Play.
    QTreeWidget* tree = dialog->TaskList()->GetTree();
    auto* row = new QTreeWidgetItem(tree, {QStringLiteral("pattern"), QStringLiteral("00:00:20")});
    row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(&task));
    dialog->TaskList()->show();
    tree->setCurrentItem(row);
    CMPlayer& player = pane->Player();
    QSignalSpy started(&player, &CMPlayer::playerStarted);
    CBmpButton* play = dialog->Button(ControlId::kPlay);
    ASSERT_NE(play, nullptr);
    QTest::mouseClick(play, Qt::LeftButton, {}, play->rect().center());
    ASSERT_TRUE(started.wait(10000)) << "the player did not start";
    QTest::qWait(3000);

    const QImage playing = GrabScreenArea(screen);
    if (const char* shot = std::getenv("QUILLON_PREVIEW_SHOT")) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shot));
    }
    // The bars of the pattern fill a good part of the screen.
    EXPECT_GT(ColouredPixels(playing), playing.width() * playing.height() / 4);
    EXPECT_GT(dialog->SeekSlider()->GetPos(), 0);
    EXPECT_NE(dialog->TimeLabelText(), QStringLiteral("00:00:00 / 00:00:20"));

    // Stop gives the screen back to the idle picture at once.
    QSignalSpy stopped(&player, &CMPlayer::playerStopped);
    CBmpButton* stop = dialog->Button(ControlId::kStop);
    ASSERT_NE(stop, nullptr);
    pid_t pid = static_cast<pid_t>(player.PlayerPid());
    QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
    EXPECT_FALSE(previewtest::ProcessExists(pid));
    ASSERT_TRUE(stopped.wait(3000));
    QTest::qWait(300);
    EXPECT_LT(ColouredPixels(GrabScreenArea(screen)), 50);
    EXPECT_EQ(dialog->SeekSlider()->GetPos(), 0);

    // Playing again, then closing the window, which stops the player.
    QTest::mouseClick(play, Qt::LeftButton, {}, play->rect().center());
    ASSERT_TRUE(started.wait(10000));
    pid = static_cast<pid_t>(player.PlayerPid());
    ASSERT_TRUE(previewtest::ProcessRunning(pid));
    dialog->close();  // the close path stops the player
    EXPECT_FALSE(previewtest::ProcessExists(pid));
    EXPECT_EQ(player.State(), preview::PlayerState::Stopped);
    dialog.reset();
    platform::SetProgramFolder("");
}
