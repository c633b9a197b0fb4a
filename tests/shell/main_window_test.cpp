// The main window as the program starts it: start-up order, size and shape,
// keys, the close path, and skins that are broken in the ways users break them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "converter/shell/skins/main_window_skin.h"
#include "converter/shell/skins/skin_applier.h"
#include "converter/shell/skins/skin_catalogue.h"
#include "converter/shell/window/control_ids.h"
#include "converter/shell/window/converter_dlg.h"
#include "converter/shell/window/dialog_template.h"
#include "converter/shell/window/session_log.h"
#include "converter/shell/window/version_text.h"
#include "converter/shell/window/window_geometry.h"
#include "converter/skin/bitmap_slider.h"
#include "converter/skin/bmp_button.h"
#include "converter/skin/color_static.h"
#include "converter/skin/column_tree_ctrl.h"
#include "converter/skin/picture_preload.h"
#include "shell_test_support.h"

namespace fs = std::filesystem;
namespace Id = ControlId;
using shelltest::ProgramFolderFixture;

namespace {

// Runs `action`, cancelling every modal dialog that it opens (the buttons it
// presses open their real dialogs).
void CancellingDialogs(const std::function<void()>& action) {
    // Fires every 20 ms inside whatever modal loop action starts and rejects the active QDialog,
    // so the loop ends and action returns. Without it the test would block on the first dialog.
    // The timer is a local, so it stops when this function returns.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(20);
    action();
}

// A small but complete skin: background, the close and Start buttons, and the
// profile and output rows placed where the Default skin puts them.
std::string WorkingSkinXml(const std::string& extra = "") {
    // extra is spliced in after WindowsPos, inside MainDlgSetting, so a test can add further
    // sections. Two bitmap buttons share close.bmp. The row tops here are the skin's own values,
    // which start-up moves up.
    return R"(<?xml version="1.0"?>
<AppSetting><MainDlgSetting>
  <BackGround><szFilePath>back.bmp</szFilePath></BackGround>
  <BmpButtons>
    <BmpButton><BmpButtonID>1041</BmpButtonID><szFilePath>close.bmp</szFilePath>
      <left>828</left><top>8</top><length>24</length><height>20</height></BmpButton>
    <BmpButton><BmpButtonID>1039</BmpButtonID><szFilePath>close.bmp</szFilePath>
      <left>800</left><top>8</top><length>24</length><height>20</height></BmpButton>
    <BmpButton><BmpButtonID>1017</BmpButtonID><szFilePath>start.bmp</szFilePath>
      <left>600</left><top>430</top><length>180</length><height>50</height></BmpButton>
  </BmpButtons>
  <WindowsPos>
    <WindowPos><ControlID>1030</ControlID><left>20</left><top>460</top><length>50</length><height>14</height></WindowPos>
    <WindowPos><ControlID>1018</ControlID><left>80</left><top>456</top><length>400</length><height>22</height></WindowPos>
    <WindowPos><ControlID>1010</ControlID><left>490</left><top>456</top><length>70</length><height>22</height></WindowPos>
    <WindowPos><ControlID>1031</ControlID><left>20</left><top>490</top><length>50</length><height>14</height></WindowPos>
    <WindowPos><ControlID>1011</ControlID><left>80</left><top>486</top><length>320</length><height>22</height></WindowPos>
    <WindowPos><ControlID>1012</ControlID><left>410</left><top>486</top><length>70</length><height>22</height></WindowPos>
    <WindowPos><ControlID>1013</ControlID><left>490</left><top>486</top><length>70</length><height>22</height></WindowPos>
  </WindowsPos>
  )" + extra +
           R"(
</MainDlgSetting></AppSetting>)";
}

// Each test gets a fresh folder from ProgramFolderFixture. Config.ini, the log and the skins are
// reached through program, so tests never see each other's files.
class MainWindowTest : public ::testing::Test {
protected:
    // The Default skin with its pictures.
    std::string MakeDefaultSkin(const std::string& xml = WorkingSkinXml()) {
        const std::string folder = program.MakeSkin("Default", xml);
        // The background is drawn at exactly the window's size; QSize(24, 20) and QSize(180, 50)
        // match the rectangles the XML gives those buttons.
        shelltest::WriteBitmap(folder + "back.bmp", kMainWindowSize, QColor(210, 214, 220));
        shelltest::WriteButtonStrip(folder + "close.bmp", QSize(24, 20));
        shelltest::WriteButtonStrip(folder + "start.bmp", QSize(180, 50));
        return folder;
    }

    // Builds the window and runs its start-up through InitDialog without showing it. Tests that
    // need keys, the mouse or painting show it themselves and wait until it is exposed.
    std::unique_ptr<CConverterDlg> Start() {
        auto window = std::make_unique<CConverterDlg>();
        window->InitDialog();
        return window;
    }

    ProgramFolderFixture program;
};

// Without CopyLanguages there are no language texts. The window title stays empty, while the drawn
// title label still shows its fixed text at (32, 6).
TEST_F(MainWindowTest, WithoutLanguagesTheCaptionIsEmptyAndTheTitleStillPaints) {
    MakeDefaultSkin();
    auto window = Start();
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->TitleLabel()->Text(), "Quillon Audio Converter");
    EXPECT_EQ(window->TitleLabel()->pos(), QPoint(32, 6));
    // The plain buttons keep the template's texts.
    EXPECT_EQ(window->PlainButton(Id::kBrowse)->text(), "Browse...");
    EXPECT_EQ(window->PlainButton(Id::kSettings)->text(), "Settings");
}

TEST_F(MainWindowTest, TheTextPassNamesTheWindowAndThePlainButtons) {
    // With the languages copied, the text pass sets the window title, the plain buttons' texts and
    // the labels' accessible names, such as "Profile:" with its colon.
    program.CopyLanguages();
    MakeDefaultSkin();
    auto window = Start();
    EXPECT_EQ(window->windowTitle(), "Quillon Audio Converter");
    EXPECT_EQ(window->PlainButton(Id::kOpen)->text(), "Open");
    EXPECT_EQ(window->Control(Id::kProfileLabel)->accessibleName(), "Profile:");
    // The labels paint their fixed texts, not the language texts.
    EXPECT_EQ(window->Label(Id::kProfileLabel)->Text(), "Profile");
    EXPECT_EQ(window->TimeLabel()->Text(), "00:00:00 / 00:00:00");
}

// A DefOutput that is set is used as given, even for a folder that does not exist, and the default
// folder is not created. Once Config.ini is gone the setting is empty, so the default folder under
// Documents is made and shown with its trailing slash.
TEST_F(MainWindowTest, AnEmptyOutputSettingCreatesTheDefaultFolderAndASetOneDoesNot) {
    MakeDefaultSkin();
    const std::string defaultFolder = program.Documents() + "/Quillon Audio Outputs/";
    {
        WriteFile(program.Path("Config.ini"), "[System]\nDefOutput=/nowhere/at/all\n");
        auto window = Start();
        EXPECT_FALSE(fs::exists(defaultFolder));
        EXPECT_EQ(window->OutputEdit()->text(), "/nowhere/at/all");
        EXPECT_EQ(window->OutputFolder(), "/nowhere/at/all");
        // A path too long for the box shows its end, the folder's own name,
        // and the whole of it as the tooltip.
        EXPECT_EQ(window->OutputEdit()->cursorPosition(), 15);
        EXPECT_EQ(window->OutputEdit()->toolTip(), "/nowhere/at/all");
    }
    // The braces above destroy the first window before the file is removed and the second window
    // starts.
    fs::remove(program.Path("Config.ini"));
    auto window = Start();
    EXPECT_TRUE(fs::is_directory(defaultFolder));
    EXPECT_EQ(window->OutputEdit()->text().toStdString(), defaultFolder);
}

// The program decodes the skin's pictures while the window is being built: the
// list it preloads is exactly what the window loads at start, so nothing is
// decoded twice or for nothing.
TEST_F(MainWindowTest, TheWindowTakesEveryPicturePreloadedForItsStart) {
    const std::string folder = MakeDefaultSkin();
    // The list names close.bmp once although two buttons use it, then start.bmp, and the
    // background last.
    const std::vector<QString> files = MainSkinPictureFiles(SkinFolder(StartupSkin("")));
    const std::vector<QString> expected{QString::fromStdString(folder + "close.bmp"),
                                        QString::fromStdString(folder + "start.bmp"),
                                        QString::fromStdString(folder + "back.bmp")};
    EXPECT_EQ(files, expected);  // in the order they are loaded, each once
    // The preload is built from the same list before the window starts. Untaken() being empty
    // afterwards means the window took each preloaded picture instead of decoding it again.
    CPicturePreload preload([&] { return files; });
    auto window = Start();
    EXPECT_TRUE(preload.Untaken().empty());
    EXPECT_FALSE(window->SkinBackground().IsNull());
}

TEST_F(MainWindowTest, SizeShapeAndPlaceFollowTheIntegerRule) {
    // CentredTopLeft halves the free space with integer division. For the 860 by 530 window that
    // the corner checks below imply, (1024-860)/2 = 82 and (768-530)/2 = 119; on 1920 by 1080 it
    // gives 530 and 275; on 861 by 531 the one spare pixel halves to 0.
    EXPECT_EQ(CentredTopLeft(QSize(1024, 768), kMainWindowSize), QPoint(82, 119));
    EXPECT_EQ(CentredTopLeft(QSize(1920, 1080), kMainWindowSize), QPoint(530, 275));
    EXPECT_EQ(CentredTopLeft(QSize(861, 531), kMainWindowSize), QPoint(0, 0));

    MakeDefaultSkin();
    auto window = Start();
    EXPECT_EQ(window->size(), kMainWindowSize);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(window->pos(), CentredTopLeft(screen, kMainWindowSize));
    // Rounded corners: the outermost corner pixels are cut, the rest is window.
    const QRegion mask = window->mask();
    // The four outermost pixels fall outside the mask. Points two pixels in from a corner and the
    // middles of the top and left edges fall inside, so only a small rounding is cut.
    for (const QPoint corner : {QPoint(0, 0), QPoint(859, 0), QPoint(0, 529), QPoint(859, 529)}) {
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    }
    for (const QPoint inside : {QPoint(2, 2), QPoint(430, 0), QPoint(0, 265), QPoint(857, 527)}) {
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    }
}

TEST_F(MainWindowTest, EveryTemplateControlExistsByIdWithItsKind) {
    // No skin is made here, so the template's controls must exist even without one.
    auto window = Start();
    for (const TemplateControl& control : MainWindowTemplate()) {
        // Template entries with kNoId have no id to look up and are skipped.
        if (control.id == kNoId) continue;
        EXPECT_NE(window->Control(control.id), nullptr) << control.id;
    }
    // These ids must resolve through Button(), the bitmap-button accessor; the next three resolve
    // through PlainButton().
    for (int id : {Id::kAdd, Id::kRemove, Id::kStart, Id::kPlay, Id::kStop, Id::kHelp,
                   Id::kSkinOptions, Id::kOffer, Id::kMinimise, Id::kClose}) {
        EXPECT_NE(window->Button(id), nullptr) << id;
    }
    for (int id : {Id::kSettings, Id::kBrowse, Id::kOpen}) {
        EXPECT_NE(window->PlainButton(id), nullptr) << id;
    }
    EXPECT_NE(window->TaskList(), nullptr);
    EXPECT_NE(window->ProfilePicker(), nullptr);
    EXPECT_NE(window->SeekSlider(), nullptr);
    EXPECT_NE(window->PreviewScreen(), nullptr);
    EXPECT_EQ(window->PreviewScreen()->geometry(), QRect(564, 110, 277, 216));
    // Start-up hides what this system does not offer, and the empty task list.
    EXPECT_TRUE(window->Control(Id::kOptions)->isHidden());
    EXPECT_FALSE(window->Control(Id::kOptions)->isEnabled());
    EXPECT_TRUE(window->Control(Id::kAddDvd)->isHidden());
    EXPECT_TRUE(window->Control(Id::kSubtitleBox)->isHidden());
    EXPECT_FALSE(window->Control(Id::kSubtitleBox)->isEnabled());
    // The task list starts hidden because it has no rows yet.
    EXPECT_TRUE(window->TaskList()->isHidden());
}

TEST_F(MainWindowTest, EscapeAndEnterNeitherCloseTheWindowNorPressAButton) {
    MakeDefaultSkin();
    auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Counts every button press the window reports, so a key that pressed something would show
    // here.
    QSignalSpy clicks(window.get(), &CConverterDlg::buttonClicked);
    QPushButton* settings = window->PlainButton(Id::kSettings);
    QLineEdit* edit = window->OutputEdit();
    // The keys are taken before any control sees them, the edit box included.
    QSignalSpy editReturns(edit, &QLineEdit::returnPressed);
    // Each of the three keys is sent with focus on the window, on a plain button and on the edit
    // box: nine presses in all.
    for (QWidget* target : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(settings),
                            static_cast<QWidget*>(edit)}) {
        target->setFocus();
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
        }
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->IsClosed());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(editReturns.count(), 0);
    // No Config.ini means no close ran, because closing writes the settings.
    EXPECT_FALSE(fs::exists(program.Path("Config.ini")));
    // Space still presses a focused plain button; the audio dialog it opens is
    // cancelled as soon as it shows.
    settings->setFocus();
    // Space is the one key here that should press the button. The settings dialog it opens would
    // block the test without CancellingDialogs.
    CancellingDialogs([settings] { QTest::keyClick(settings, Qt::Key_Space); });
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(MainWindowTest, F1AnywhereInTheWindowAsksForHelp) {
    MakeDefaultSkin();
    auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy help(window.get(), &CConverterDlg::helpCommand);
    QTest::keyClick(window->OutputEdit(), Qt::Key_F1);
    QTest::keyClick(window.get(), Qt::Key_F1);
    // Both presses count: F1 in the edit box reaches the window's help command just as F1 on the
    // window does.
    EXPECT_EQ(help.count(), 2);
}

TEST_F(MainWindowTest, ClosingWritesTheSettingsOnceStopsThePlayerFirstAndLogsTwoLines) {
    MakeDefaultSkin();
    // Config.ini starts with MultiThread=2, so the rewrite to 1 on close is visible.
    WriteFile(program.Path("Config.ini"),
              "[System]\nSkin=Default\nDefOutput=/out\nMultiThread=2\n");
    auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::string logWhenStopped = "(not stopped)";
    // The hook runs when the player is stopped and copies the log as it is at that moment. That
    // lets the test check afterwards whether the stop came before the quit line.
    window->SetPlayerStopHook([&] { logWhenStopped = program.Log(); });
    // Supplies the profile name that closing writes as DefProfile.
    window->SetCurrentProfileNameHook([] { return std::string("MP3 - Standard Quality"); });

    // The close button, pressed and released on its picture.
    QTest::mouseClick(window->Button(Id::kClose), Qt::LeftButton, {}, QPoint(12, 10));
    // The click at (12, 10) lies inside the 24 by 20 close button. That one click runs the whole
    // close path: the window is hidden and Config.ini is rewritten with the profile name,
    // MultiThread=1 and OpenDestDir=1.
    EXPECT_TRUE(window->IsClosed());
    EXPECT_FALSE(window->isVisible());
    const std::string written = ReadFile(program.Path("Config.ini"));
    EXPECT_NE(written.find("DefProfile=MP3 - Standard Quality"), std::string::npos) << written;
    EXPECT_NE(written.find("MultiThread=1"), std::string::npos) << written;
    EXPECT_NE(written.find("OpenDestDir=1"), std::string::npos) << written;

    // The player was stopped before the quit line was written.
    EXPECT_NE(logWhenStopped.find(StartLogLine(VersionText())), std::string::npos)
        << logWhenStopped;
    // The snapshot holds the start line but not the quit line, so the stop came first.
    EXPECT_EQ(logWhenStopped.find(QuitLogLine()), std::string::npos);
    const std::string log = program.Log();
    // In the final log the quit line is followed by an empty line.
    EXPECT_NE(log.find(QuitLogLine() + "\n\n"), std::string::npos) << log;

    // Later close requests write nothing more.
    WriteFile(program.Path("Config.ini"), "changed by hand\n");
    // After the first close, close() and reject() write nothing: the hand-written text and the log
    // stay byte for byte.
    window->close();
    window->reject();
    EXPECT_EQ(ReadFile(program.Path("Config.ini")), "changed by hand\n");
    EXPECT_EQ(program.Log(), log);
}

TEST_F(MainWindowTest, TheWindowSystemsCloseTakesTheSameClosePath) {
    MakeDefaultSkin();
    auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->close();  // as the system menu or Alt+F4 would
    // The system close runs the same path: IsClosed is set, Config.ini is written and the quit
    // line is logged.
    EXPECT_TRUE(window->IsClosed());
    EXPECT_TRUE(fs::exists(program.Path("Config.ini")));
    EXPECT_NE(program.Log().find(QuitLogLine()), std::string::npos);
}

TEST_F(MainWindowTest, APressOnTheSurfaceDragsTheWindowAndAPressOnAControlDoesNot) {
    MakeDefaultSkin();
    auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Where the window system offers no move of its own (as here), the window
    // follows the mouse's steps itself.
    ASSERT_FALSE(window->windowHandle()->startSystemMove());
    // A press at (300, 20) on the bare surface and a move to (340, 50) with the button held shift
    // the window by (40, 30).
    const QPoint start = window->pos();
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(300, 20));
    // The move event is built by hand so that it carries LeftButton as held, and it is sent
    // straight to the window.
    QMouseEvent move(QEvent::MouseMove, QPointF(340, 50), window->mapToGlobal(QPointF(340, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(340, 50));
    EXPECT_EQ(window->pos(), start + QPoint(40, 30));

    const QPoint before = window->pos();
    // The same gesture on the edit box must leave the window where it was.
    QTest::mousePress(window->OutputEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(window->OutputEdit(), QPoint(60, 15));
    QTest::mouseRelease(window->OutputEdit(), Qt::LeftButton, {}, QPoint(60, 15));
    EXPECT_EQ(window->pos(), before);
}

TEST_F(MainWindowTest, RestoringFromTheTaskBarBringsARunningBatchsWindowBack) {
    MakeDefaultSkin();
    auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget progress;
    // A plain widget is registered as the running batch's progress window: minimising hides it and
    // showNormal shows it again.
    window->SetRunningProgressWindow(&progress);
    QTest::mouseClick(window->Button(Id::kMinimise), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(progress.isVisible());
    window->showNormal();
    EXPECT_TRUE(progress.isVisible());
    // progress is declared after window and is destroyed before it; clearing the pointer keeps the
    // window from holding a destroyed widget.
    window->SetRunningProgressWindow(nullptr);
}

TEST_F(MainWindowTest, TheSkinsRowsSitTenAndFivePixelsHigher) {
    MakeDefaultSkin();
    auto window = Start();
    // The skin puts the profile row at tops 460 and 456 and the output row at 490 and 486.
    // Start-up moves the first row up 10 pixels and the second up 5, keeps widths and heights, and
    // leaves the Start button at 430.
    EXPECT_EQ(window->Control(Id::kProfileLabel)->geometry(), QRect(20, 450, 50, 14));
    EXPECT_EQ(window->Control(Id::kProfilePicker)->geometry(), QRect(80, 446, 400, 22));
    EXPECT_EQ(window->Control(Id::kSettings)->geometry(), QRect(490, 446, 70, 22));
    EXPECT_EQ(window->Control(Id::kOutputLabel)->geometry(), QRect(20, 485, 50, 14));
    EXPECT_EQ(window->Control(Id::kOutputEdit)->geometry(), QRect(80, 481, 320, 22));
    EXPECT_EQ(window->Control(Id::kBrowse)->geometry(), QRect(410, 481, 70, 22));
    EXPECT_EQ(window->Control(Id::kOpen)->geometry(), QRect(490, 481, 70, 22));
    EXPECT_EQ(window->Button(Id::kStart)->geometry(), QRect(600, 430, 180, 50));
    EXPECT_FALSE(window->SkinBackground().IsNull());
}

TEST_F(MainWindowTest, AnEmptySkinSettingTakesTheDefaultSkin) {
    MakeDefaultSkin();
    // An empty Skin= still loads the Default skin's pictures and rectangles.
    WriteFile(program.Path("Config.ini"), "[System]\nSkin=\n");
    auto window = Start();
    EXPECT_FALSE(window->SkinBackground().IsNull());
    EXPECT_EQ(window->Button(Id::kStart)->geometry(), QRect(600, 430, 180, 50));
    EXPECT_EQ(window->SkinName(), "");  // the setting itself is kept
}

TEST_F(MainWindowTest, ASkinThatIsNotInstalledFallsBackAndTheSettingStays) {
    MakeDefaultSkin();
    // Three names that are not installed skins, one of them a relative path. Each must fall back
    // to Default, log the fallback with the name as given, close normally and leave the setting in
    // Config.ini untouched.
    for (const std::string skin : {"Gone", "../../etc", "\xff garbage"}) {
        // Each pass rewrites Config.ini and starts a new window; the previous window is destroyed
        // at the end of the loop body.
        WriteFile(program.Path("Config.ini"), "[System]\nSkin=" + skin + "\n");
        auto window = Start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The installed skin's pictures and rectangles: the window can be closed.
        EXPECT_FALSE(window->SkinBackground().IsNull()) << skin;
        EXPECT_EQ(window->Button(Id::kStart)->geometry(), QRect(600, 430, 180, 50)) << skin;
        EXPECT_FALSE(window->Button(Id::kClose)->Picture().IsNull()) << skin;
        EXPECT_NE(program.Log().find("The skin \"" + skin +
                                     "\" is not installed; \"Default\" is shown instead"),
                  std::string::npos)
            << program.Log();
        QTest::mouseClick(window->Button(Id::kClose), Qt::LeftButton, {}, QPoint(12, 10));
        EXPECT_TRUE(window->IsClosed()) << skin;
        // The user picked no other skin: the setting is kept as it was.
        EXPECT_NE(ReadFile(program.Path("Config.ini")).find("Skin=" + skin + "\n"),
                  std::string::npos)
            << skin;
    }
}

// Broken skins: the window still starts, shows, and closes through its close path.
struct BrokenSkin {
    // Also the instance's test name, given by the generator at the end of
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // False leaves Skins/Default as an empty folder with no definition file.
    bool writeDefinition;
    const char* xml;
    // True draws start.bmp only; the other pictures the XML names stay absent.
    bool drawPictures;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const BrokenSkin& skin, std::ostream* out) {
    *out << skin.name;
}

// Inherits the fixture, so each parameter gets its own program folder.
class BrokenSkinTest : public MainWindowTest, public ::testing::WithParamInterface<BrokenSkin> {};

TEST_P(BrokenSkinTest, LeavesTheWindowUsable) {
    const BrokenSkin& skin = GetParam();
    if (skin.writeDefinition) {
        const std::string folder = program.MakeSkin("Default", skin.xml);
        if (skin.drawPictures) shelltest::WriteButtonStrip(folder + "start.bmp", QSize(180, 50));
    } else {
        fs::create_directories(program.Path("Skins/Default"));
    }
    auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), kMainWindowSize);
    // grab() renders the window off screen; a non-null image means painting survives the broken
    // skin.
    EXPECT_FALSE(window->grab().isNull());  // paints without a background
    QSignalSpy clicks(window.get(), &CConverterDlg::buttonClicked);
    // Browse opens the folder dialog, cancelled as soon as it shows.
    CancellingDialogs([&window] { window->PlainButton(Id::kBrowse)->click(); });
    // The press is reported once even though the dialog it opened was cancelled.
    EXPECT_EQ(clicks.count(), 1);
    window->close();
    EXPECT_TRUE(window->IsClosed());
    // Closing still writes Config.ini.
    EXPECT_TRUE(fs::exists(program.Path("Config.ini")));
}

// The cases: a folder with no definition, cut-off XML, pictures that do not exist, and numbers
// written as words, units or exponents, or with blanks and plus signs. Instances are named by
// BrokenSkin::name, so those names must stay letters and digits, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Skins, BrokenSkinTest,
    ::testing::Values(BrokenSkin{"NoDefinitionFile", false, "", false},
                      BrokenSkin{"NotXml", true, "<AppSetting><MainDlgSetting>", false},
                      BrokenSkin{"MissingPictures", true, R"(<AppSetting><MainDlgSetting>
            <BackGround><szFilePath>gone.bmp</szFilePath></BackGround>
            <BmpButtons><BmpButton><BmpButtonID>1041</BmpButtonID><szFilePath>gone.bmp</szFilePath>
            <left>828</left><top>8</top><length>24</length><height>20</height></BmpButton></BmpButtons>
            </MainDlgSetting></AppSetting>)",
                                 false},
                      BrokenSkin{"ValuesThatAreNotNumbers", true, R"(<AppSetting><MainDlgSetting>
            <BmpButtons><BmpButton><BmpButtonID>1017</BmpButtonID><szFilePath>start.bmp</szFilePath>
            <left>left</left><top>12px</top><length>wide</length><height>-x</height>
            <ButtonShowHide>no</ButtonShowHide></BmpButton></BmpButtons>
            <WindowsPos><WindowPos><ControlID>abc</ControlID><left>1</left></WindowPos>
            <WindowPos><ControlID>1011</ControlID><left>  80</left><top>+486</top>
            <length>3e2</length><height>twenty</height></WindowPos></WindowsPos>
            </MainDlgSetting></AppSetting>)",
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The shipped skins on the real window, after the start-up adjustments: every
// visible control inside the window, none on top of another, every bitmap button
// with its picture, and the skin's own pictures in the preview and the slider.
class ShippedSkinTest : public MainWindowTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedSkinTest, PlacesEveryControlInsideTheWindowWithoutOverlap) {
    // Copies the shipped skins from the source tree into the fresh program folder, then selects
    // the parameter's skin.
    fs::copy(QUILLON_SOURCE_DIR "/data/Skins", program.Path("Skins"), fs::copy_options::recursive);
    WriteFile(program.Path("Config.ini"), "[System]\nSkin=" + GetParam() + "\n");
    auto window = Start();
    ASSERT_FALSE(window->SkinBackground().IsNull());
    // The skin's background must match the window exactly in both dimensions.
    EXPECT_EQ(window->SkinBackground().Width(), kMainWindowSize.width());
    EXPECT_EQ(window->SkinBackground().Height(), kMainWindowSize.height());

    std::vector<std::pair<int, QRect>> shown;
    for (const auto& [id, control] : window->Controls().All()) {
        if (control->isHidden() || id == Id::kTaskList) continue;  // the list shows with rows
        // mapTo gives window coordinates, so controls inside containers are compared in one frame.
        const QRect rect(control->mapTo(window.get(), QPoint(0, 0)), control->size());
        if (rect.isEmpty()) continue;  // a skin may leave a label out by giving it no size
        EXPECT_TRUE(window->rect().contains(rect)) << id;
        if (auto* button = qobject_cast<CBmpButton*>(control)) {
            // A bitmap button's picture is four of its rectangles side by side at the same height:
            // a 24 by 20 button needs a 96 by 20 picture.
            EXPECT_EQ(button->Picture().Width(), rect.width() * 4) << id;
            EXPECT_EQ(button->Picture().Height(), rect.height()) << id;
        }
        shown.emplace_back(id, rect);
    }
    // The preview joins the list with id 0, which only labels it in failure messages.
    shown.emplace_back(0, window->PreviewScreen()->geometry());
    const QRect list = window->TaskList()->geometry();
    // Each pair is checked once, with j starting at i + 1, and each rectangle is also checked
    // against the task list, which was kept out of shown.
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_FALSE(shown[i].second.intersects(list)) << shown[i].first << " under the task list";
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                << shown[i].first << " and " << shown[j].first;
        }
    }
    // The skin's extras must supply a palette, an idle preview picture and a slider channel whose
    // width the seek slider takes; the Open button must carry a style sheet.
    EXPECT_TRUE(window->GetSkinExtras().hasPalette);
    EXPECT_FALSE(window->GetSkinExtras().previewIdle.IsNull());
    EXPECT_EQ(window->SeekSlider()->width(), window->GetSkinExtras().sliderChannel.width());
    EXPECT_FALSE(window->PlainButton(Id::kOpen)->styleSheet().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinTest, ::testing::Values("Default", "Dark"));

}  // namespace

namespace {

// The program itself, started where no window can be shown: one line, and a
// status that says it failed; nothing is written into the program folder. Any
// other failure of the start names its real cause.
TEST(ConverterProgramTest, WithoutADisplaySaysSoInOneLine) {
    // The built program is run through the shell with its output captured, to check how it fails
    // when no window can be shown.
    const std::string program = std::string(QUILLON_BUILD_DIR) + "/Converter";
    // environment prefixes the command, said is text that must appear, and oneLine says whether
    // the whole output must be one line.
    const struct {
        const char* name;
        const char* environment;
        const char* said;
        bool oneLine;
    } cases[] = {
        {"no display named", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "no display",
         true},
        {"a display nobody serves", "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:32000",
         "no display", true},
        {"a window system that cannot be loaded", "env QT_QPA_PLATFORM=nosuchplatform",
         "the window cannot be shown: This application failed to start", false},
    };
    for (const auto& run : cases) {
        TempFolder folder;
        // env -u removes variables before the program starts. stdout and stderr go to files in a
        // fresh folder, with the paths in single quotes so that spaces pass.
        const std::string command = std::string(run.environment) + " '" + program + "' >'" +
                                    (folder / "out") + "' 2>'" + (folder / "err") + "'";
        // std::system returns a wait status, hence WIFEXITED and WEXITSTATUS: the program must end
        // normally with code 1, not by a signal.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << run.name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << run.name;
        // stderr and stdout are joined, so the line count covers both.
        const std::string said = ReadFile(folder / "err") + ReadFile(folder / "out");
        if (run.oneLine) {
            // Exactly one newline across both streams means one line of output in all.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << run.name << ": " << said;
        } else {
            // The window system's own words follow: what was asked for and not found.
            EXPECT_NE(said.find("nosuchplatform"), std::string::npos) << said;
            EXPECT_EQ(said.find("no display"), std::string::npos) << said;
        }
        EXPECT_NE(said.find(run.said), std::string::npos) << run.name << ": " << said;
    }
}

}  // namespace
