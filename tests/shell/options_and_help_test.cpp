// The options dialog's value rules, the help menu, F1, the offer button, the
// about box and the user guide the build lays out beside the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "converter/shell/dialogs/about_dlg.h"
#include "converter/shell/dialogs/conv_options_dlg.h"
#include "converter/shell/dialogs/help_menu.h"
#include "converter/shell/dialogs/loudness_options_group.h"
#include "converter/shell/dialogs/output_options_group.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/window/control_ids.h"
#include "converter/shell/window/converter_dlg.h"
#include "converter/shell/window/version_text.h"
#include "converter/skin/bmp_button.h"
#include "platform/desktop.h"
#include "platform/user_folders.h"
#include "shell_test_support.h"

namespace fs = std::filesystem;
namespace Id = ControlId;
using shelltest::ProgramFolderFixture;

namespace {

using Dlg = CConvOptionsDlg;

// Tests that drive the conversion options dialog, the help menu, the about box and the built user
// guide through real Qt widgets, and check the values and paths that come out. Parameterised cases
// build a CConvOptionsDlg from a thread flag and a driver number, check which radios start
// checked, click some, accept and read the values back. The window tests install a recording
// desktop before building the window, so every page or folder the window opens is recorded rather
// than launched. Modal dialogs are answered by AnswerModal, which must be armed before the call
// that blocks on the dialog. The last test checks the help folder the build itself produced, not
// the fixture's.
struct OptionsCase {
    const char* name;
    int multiThread;
    int driver;
    std::vector<int> checkedAtStart;
    std::vector<int> click;  // radio ids clicked before OK
    int multiThreadAfter;
    int driverAfter;
};

// gtest uses this overload to print the parameter in failure output, so a failing case is shown by
// its name alone instead of a byte dump.
void PrintTo(const OptionsCase& c, std::ostream* out) {
    *out << c.name;
}

class OptionsDialogTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsDialogTest, ShowsTheValuesAndOkStoresTheChoice) {
    const OptionsCase& c = GetParam();
    Dlg dialog(c.multiThread, c.driver);
    // The expected state of each of the five radios is derived from checkedAtStart: listed means
    // checked, unlisted means unchecked.
    for (int id : {Dlg::kSingleThreadId, Dlg::kMultiThreadId, Dlg::kDirect3DId, Dlg::kOpenGLId,
                   Dlg::kOpenGL2Id}) {
        const bool expected = std::find(c.checkedAtStart.begin(), c.checkedAtStart.end(), id) !=
                              c.checkedAtStart.end();
        EXPECT_EQ(dialog.Radio(id)->isChecked(), expected) << id;
    }
    // Clicks run in list order, so a later click in the same group wins. In the unknown-driver
    // case, driver 9 checks no driver radio; clicking OpenGL2 then MultiThread reads back as 1 and
    // 5.
    for (int id : c.click) dialog.Radio(id)->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.MultiThread(), c.multiThreadAfter);
    EXPECT_EQ(dialog.VideoDriver(), c.driverAfter);
}

// The cases pair driver 4 with the OpenGL radio, 5 with OpenGL2 and 6 with Direct3D. Drivers 0 and
// 9 check no driver radio and are returned unchanged unless one is clicked. A thread flag of 7
// reads back as 1. The trailing lambda names each instance after its case so a single case can be
// filtered.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionsDialogTest,
    ::testing::Values(
        OptionsCase{"MultiThreadAndOpenGL", 1, 4, {Dlg::kMultiThreadId, Dlg::kOpenGLId}, {}, 1, 4},
        OptionsCase{
            "AnyNonZeroFlagIsMultiThread", 7, 5, {Dlg::kMultiThreadId, Dlg::kOpenGL2Id}, {}, 1, 5},
        OptionsCase{
            "SingleThreadAndDirect3D", 0, 6, {Dlg::kSingleThreadId, Dlg::kDirect3DId}, {}, 0, 6},
        OptionsCase{"DriverZeroShowsNoChoiceAndIsKept", 1, 0, {Dlg::kMultiThreadId}, {}, 1, 0},
        OptionsCase{"UnknownDriverIsKeptUntilOneIsChosen",
                    0,
                    9,
                    {Dlg::kSingleThreadId},
                    {Dlg::kOpenGL2Id, Dlg::kMultiThreadId},
                    1,
                    5},
        OptionsCase{"ChoosingBothGroups",
                    1,
                    4,
                    {Dlg::kMultiThreadId, Dlg::kOpenGLId},
                    {Dlg::kSingleThreadId, Dlg::kDirect3DId},
                    0,
                    6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoudnessOptionsTest, ShowsTheChoiceAndOkReturnsTheNewOne) {
    Dlg dialog(1, 4);
    // The three values map to targetLufs, perAlbum and replayGainOnly, as the reads of
    // dialog.Loudness() below show. The target box carries each LUFS value as item data, and 0 is
    // the off item.
    dialog.SetLoudness({-16, true, false});
    CLoudnessOptionsGroup& group = *dialog.LoudnessGroup();
    EXPECT_EQ(group.TargetBox()->currentData().toInt(), -16);
    EXPECT_TRUE(group.PerAlbumRadio()->isChecked());
    EXPECT_FALSE(group.ReplayGainOnlyBox()->isChecked());
    // Off: the mode and the tags mean nothing, and cannot be changed.
    group.TargetBox()->setCurrentIndex(group.TargetBox()->findData(0));
    EXPECT_FALSE(group.PerAlbumRadio()->isEnabled());
    EXPECT_FALSE(group.ReplayGainOnlyBox()->isEnabled());
    // Leaving off for -14 re-enables the mode and tag controls. The per-album choice made before
    // switching to off is still there, as the later perAlbum check proves.
    group.TargetBox()->setCurrentIndex(group.TargetBox()->findData(-14));
    ASSERT_TRUE(group.ReplayGainOnlyBox()->isEnabled());
    group.ReplayGainOnlyBox()->click();
    dialog.accept();
    const engine::LoudnessOptions chosen = dialog.Loudness();
    EXPECT_EQ(chosen.targetLufs, -14);
    EXPECT_TRUE(chosen.perAlbum);
    EXPECT_TRUE(chosen.replayGainOnly);
    // A value no one offers shows as off.
    dialog.SetLoudness({-20, false, false});
    EXPECT_EQ(dialog.Loudness().targetLufs, 0);
}

// The thread radios and the driver radios form separate exclusive groups. Clicking Direct3D
// unchecks OpenGL but leaves MultiThread checked.
TEST(OptionsDialogTest, TheTwoGroupsAreSeparate) {
    Dlg dialog(1, 4);
    dialog.Radio(Dlg::kDirect3DId)->click();
    EXPECT_TRUE(dialog.Radio(Dlg::kMultiThreadId)->isChecked());
    EXPECT_FALSE(dialog.Radio(Dlg::kOpenGLId)->isChecked());
}

// Call this before the blocking call that opens the dialog. The zero-delay timer fires once the
// modal's own event loop is running, so the callback finds the dialog as the active modal widget.
// The answer is captured by value because the timer runs after this function has returned. A
// failing ASSERT here returns only from the lambda.
template <typename Widget, typename Answer>
void AnswerModal(Answer answer) {
    QTimer::singleShot(0, [answer] {
        auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        ASSERT_NE(widget, nullptr);
        answer(*widget);
    });
}

class WindowHelpTest : public ::testing::Test {
protected:
    // The desktop is installed before the window is built, so any open the window makes from then
    // on reaches the recorder.
    void SetUp() override {
        platform::SetDesktop(&desktop);
        program.CopyLanguages();  // the options' words for a refused pattern
        window = std::make_unique<CConverterDlg>();
        window->InitDialog();
        window->show();
    }
    // The window is destroyed before the desktop is cleared, so nothing it does while closing sees
    // a null desktop.
    void TearDown() override {
        window.reset();
        platform::SetDesktop(nullptr);
    }
    // Writes empty pages under the three names the help commands open. Tests that skip this see
    // the guide as missing.
    void WriteGuide() {
        fs::create_directories(program.Path("help"));
        for (const char* page : {"index.html", "support.html", "news.html"})
            WriteFile(program.Path("help/") + page, "<html></html>");
    }

    ProgramFolderFixture program;
    platform::DesktopRecorder desktop;
    std::unique_ptr<CConverterDlg> window;
};

// The options button is hidden and disabled, but RunConvOptions still runs the dialog directly.
// Rejecting keeps true and 4; accepting the same clicks stores false and 6.
TEST_F(WindowHelpTest, TheOptionsButtonStaysHiddenAndDisabledAndCancelKeepsBothValues) {
    EXPECT_TRUE(window->Control(Id::kOptions)->isHidden());
    EXPECT_FALSE(window->Control(Id::kOptions)->isEnabled());
    window->GetSettings().multiThread = true;
    window->GetSettings().videoDriver = 4;
    AnswerModal<Dlg>([](Dlg& dialog) {
        dialog.Radio(Dlg::kSingleThreadId)->click();
        dialog.Radio(Dlg::kDirect3DId)->click();
        dialog.reject();
    });
    RunConvOptions(*window, window->GetSettings());
    EXPECT_TRUE(window->GetSettings().multiThread);
    EXPECT_EQ(window->GetSettings().videoDriver, 4);

    AnswerModal<Dlg>([](Dlg& dialog) {
        dialog.Radio(Dlg::kSingleThreadId)->click();
        dialog.Radio(Dlg::kDirect3DId)->click();
        dialog.accept();
    });
    RunConvOptions(*window, window->GetSettings());
    EXPECT_FALSE(window->GetSettings().multiThread);
    EXPECT_EQ(window->GetSettings().videoDriver, 6);
}

// The recorded order follows the call order. F1 and Help File both open index.html, Support opens
// support.html, the offer button opens news.html, and Open Log opens the Scribe folder inside the
// program folder.
TEST_F(WindowHelpTest, F1AndHelpFileOpenTheGuideAndTheOfferButtonItsNewsPage) {
    WriteGuide();
    QTest::keyClick(window.get(), Qt::Key_F1);
    CHelpMenu help(*window);
    help.Run(HelpCommand::kHelpFile);
    help.Run(HelpCommand::kSupport);
    QTest::mouseClick(window->Button(Id::kOffer), Qt::LeftButton);
    help.Run(HelpCommand::kOpenLog);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{
                                  program.Path("help/index.html"), program.Path("help/index.html"),
                                  program.Path("help/support.html"), program.Path("help/news.html"),
                                  program.Path("Scribe/")}));
}

// With no guide pages written, F1, Help File, Support and the offer button open nothing and leave
// no modal box waiting.
TEST_F(WindowHelpTest, AMissingGuideShowsNothing) {
    QTest::keyClick(window.get(), Qt::Key_F1);
    CHelpMenu help(*window);
    help.Run(HelpCommand::kHelpFile);
    help.Run(HelpCommand::kSupport);
    QTest::mouseClick(window->Button(Id::kOffer), Qt::LeftButton);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WindowHelpTest, HelpOptionsEditsTheOutputChoicesWithALiveExample) {
    OutputSettings& output = window->GetSettings().output;
    // The field order follows the edits below: the keep-folders box, the name pattern, the
    // when-exists choice (index 1 reads back as true), then the keep-cover box.
    output = {false, "{artist}/{album}/{track} {title}", false, true};
    AnswerModal<Dlg>([](Dlg& dialog) {
        auto* group = dialog.findChild<COutputOptionsGroup*>();
        ASSERT_NE(group, nullptr);
        // No task selected: a made-up tagged file shows what the pattern gives.
        EXPECT_TRUE(group->ExampleText().endsWith("Nina Simone/Pastel Blues/03 Trouble in Mind"))
            << group->ExampleText().toStdString();
        // The unknown field is echoed back in the example line.
        group->PatternEdit()->setText("{titel}");
        EXPECT_TRUE(group->ExampleText().contains("{titel}")) << group->ExampleText().toStdString();
        // An empty pattern gives the same example as the default layout, as the next check shows.
        group->PatternEdit()->setText("");
        group->KeepFoldersBox()->setChecked(true);
        EXPECT_TRUE(group->ExampleText().endsWith("Nina Simone/Pastel Blues/03 Trouble in Mind"));
        group->PatternEdit()->setText("{track} {name}");
        group->WhenExistsBox()->setCurrentIndex(1);
        group->KeepCoverBox()->setChecked(false);
        dialog.accept();
    });
    window->RunOptions();
    EXPECT_EQ(output, (OutputSettings{true, "{track} {name}", true, false}));

    // A pattern that cannot be used is not taken: the example line says why,
    // OK is off and accepting keeps the dialog open.
    const std::pair<const char*, const char*> refused[] = {
        {"{foo}/{artist", "no such field {foo}"},
        {"/{artist}/{title}", "cannot start with \"/\""},
        {"{artist}/../{title}", "cannot hold \"..\""},
    };
    // For each refused pattern, OK is disabled and accept() leaves the dialog visible. A valid
    // pattern turns OK back on, and reject() then closes the dialog. Capturing by reference works
    // because RunOptions blocks until the timer callback has run inside this iteration.
    for (const auto& [pattern, says] : refused) {
        AnswerModal<Dlg>([&](Dlg& dialog) {
            auto* group = dialog.findChild<COutputOptionsGroup*>();
            group->PatternEdit()->setText(QString::fromUtf8(pattern));
            EXPECT_TRUE(group->ExampleText().startsWith("This pattern cannot be used: "))
                << group->ExampleText().toStdString();
            EXPECT_TRUE(group->ExampleText().contains(QString::fromUtf8(says)))
                << group->ExampleText().toStdString();
            auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            EXPECT_FALSE(ok->isEnabled()) << pattern;
            dialog.accept();
            EXPECT_TRUE(dialog.isVisible()) << pattern;
            group->PatternEdit()->setText("{title}");
            EXPECT_TRUE(ok->isEnabled());
            dialog.reject();
        });
        window->RunOptions();
        // A refused or cancelled edit leaves the pattern stored by the earlier accept.
        EXPECT_EQ(output.namePattern, "{track} {name}") << pattern;
    }

    // Cancel keeps them.
    AnswerModal<Dlg>([](Dlg& dialog) {
        dialog.findChild<COutputOptionsGroup*>()->PatternEdit()->setText("x");
        dialog.reject();
    });
    window->RunOptions();
    EXPECT_EQ(output.namePattern, "{track} {name}");

    // The help menu's entry opens it.
    CHelpMenu help(*window);
    bool opened = false;
    // Replacing the options action lets the test see that kOptions runs it without opening the
    // dialog.
    help.SetOptionsAction([&opened] { opened = true; });
    help.Run(HelpCommand::kOptions);
    EXPECT_TRUE(opened);
}

TEST_F(WindowHelpTest, TheHelpButtonShowsItsEntriesInOrder) {
    window->show();
    QStringList entries;
    // The help button's menu blocks inside mouseClick. This timer reads the popup while it is
    // open, skips separators, and closes it so mouseClick returns.
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) entries << action->text();
        }
        menu->close();
    });
    QTest::mouseClick(window->Button(Id::kHelp), Qt::LeftButton);
    EXPECT_EQ(entries, (QStringList{"Help File", "Feedback and Support", "Options\u2026",
                                    "Open Log File", "About..."}));
    // Just listing the menu opens nothing.
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(WindowHelpTest, TheAboutBoxNamesTheProductItsVersionAndLinksToTheGuide) {
    WriteGuide();
    bool shown = false;
    AnswerModal<CAboutDlg>([&shown](CAboutDlg& about) {
        shown = true;
        EXPECT_EQ(about.windowTitle(), "About");
        EXPECT_EQ(about.ProductName()->text(), "Quillon Audio Converter");
        EXPECT_EQ(about.VersionLabel()->text(),
                  QString::fromStdString("Version: " + VersionText()));
        EXPECT_EQ(about.Link()->toolTip(), "Visit Quillon Software website!");
        EXPECT_FALSE(about.LegalLine()->text().isEmpty());
        // The about box's link opens the guide's index page, and it is the only path opened.
        about.Link()->click();
        about.accept();
    });
    CHelpMenu(*window).Run(HelpCommand::kAbout);
    EXPECT_TRUE(shown);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{program.Path("help/index.html")});
}

// A desktop on which nothing opens (no xdg-open, no program for the type).
class DeadDesktop : public platform::Desktop {
public:
    // Records each target and reports failure, so the window's handling of a failed open can be
    // checked.
    bool Open(const std::string& target) override {
        tried.push_back(target);
        return false;
    }
    bool RequestPowerOff() override { return false; }
    std::vector<std::string> tried;
};

TEST_F(WindowHelpTest, WhenNothingOpensAPageOrFolderTheWindowSaysSoWithItsPath) {
    WriteGuide();
    DeadDesktop dead;
    platform::SetDesktop(&dead);
    std::vector<ShellMessage> boxes;
    // The handler collects message boxes instead of showing them, so no modal box blocks the test.
    SetMessageHandler([&boxes](QWidget*, const ShellMessage& box) { boxes.push_back(box); });
    CHelpMenu help(*window);
    help.Run(HelpCommand::kHelpFile);
    help.Run(HelpCommand::kOpenLog);
    // Both the handler and the real recorder are restored before any assert. An early ASSERT
    // return therefore leaves no pointer to the local dead desktop installed.
    SetMessageHandler({});
    platform::SetDesktop(&desktop);
    ASSERT_EQ(dead.tried.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes[i].icon, MessageIcon::Warning);
        // Each warning starts with the OpenFailed text and ends with exactly the path that was
        // tried, and it does so in the same order as the tries.
        EXPECT_TRUE(boxes[i].text.startsWith(UiText("MsgBox", "OpenFailed")));
        EXPECT_TRUE(boxes[i].text.endsWith(QString::fromStdString(dead.tried[i])))
            << boxes[i].text.toStdString();
    }
}

TEST_F(WindowHelpTest, CopyDetailsPutsWhatAReportNeedsOnTheClipboard) {
    // Without an encoder in the program folder, the line says so.
    EXPECT_TRUE(CAboutDlg::Details().contains("\nffmpeg: not found ("));
    fs::create_directories(program.Path("codecs"));
    // Linking the build's encoder into the program folder lets the version probe run it, so the
    // third line becomes its version banner.
    fs::create_symlink(QUILLON_BUILD_DIR "/codecs/coder", program.Path("codecs/coder"));
    const QString details = CAboutDlg::Details();
    const QStringList lines = details.split('\n');
    ASSERT_EQ(lines.size(), 5) << details.toStdString();
    EXPECT_EQ(lines[0], QString::fromStdString("Quillon Audio Converter " + VersionText()));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Qt ") + qVersion()));
    EXPECT_TRUE(lines[2].startsWith("ffmpeg version ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("System: ")) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QString::fromStdString("Log folder: " + platform::LogFolder()));
    // The copy button must put on the clipboard the same five-line text that Details() returned
    // above.
    AnswerModal<CAboutDlg>([](CAboutDlg& about) {
        about.CopyDetailsButton()->click();
        about.accept();
    });
    CHelpMenu(*window).Run(HelpCommand::kAbout);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), details);
}

// The guide the build lays out: its pages, and every page or picture they link to.
TEST(UserGuideTest, EveryPageTheProgramOpensIsThereAndEveryLocalLinkResolves) {
    // Only attribute values with at least one character before any '#', ':' or quote are captured,
    // and the capture stops at the first of these. For example, href="support.html#faq" checks
    // help/support.html, and a link that is only a fragment, such as href="#top", is skipped.
    const std::string help = QUILLON_BUILD_DIR "/help/";
    for (const char* page : {"index.html", "support.html", "news.html"}) {
        ASSERT_TRUE(fs::exists(help + page)) << page;
        const QString html = QString::fromStdString(ReadFile(help + page));
        const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)[^\"]*\""));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const std::string target = match.next().captured(1).toStdString();
            EXPECT_TRUE(fs::exists(help + target)) << page << " links to " << target;
        }
    }
}

}  // namespace
