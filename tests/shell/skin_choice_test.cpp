// Choosing a skin: the listing and the prefix rule of the skin dialog, and the
// switch on the running window (no start-up adjustments, an unreadable skin
// keeps the old look), through the skin options button to the settings file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "converter/shell/dialogs/option_dlg.h"
#include "converter/shell/skins/skin_catalogue.h"
#include "converter/shell/skins/skin_definition.h"
#include "converter/shell/skins/skin_switch.h"
#include "converter/shell/window/control_ids.h"
#include "converter/shell/window/converter_dlg.h"
#include "converter/shell/window/window_geometry.h"
#include "converter/skin/bmp_button.h"
#include "shell_test_support.h"

namespace fs = std::filesystem;
namespace Id = ControlId;
using shelltest::ProgramFolderFixture;

namespace {

// The smallest definition that counts as a skin: a MainDlgSetting with no lists, so applying it
// changes no control.
constexpr const char* kMinimalSkin = "<AppSetting><MainDlgSetting/></AppSetting>";

// A skin that shows the Options and Add DVD buttons and puts the profile and
// output rows at rectangles of its own.
std::string ShowingSkinXml() {
    // The first button's ButtonShowHide of 0 shows it, and the second button has no such element,
    // so both end up visible. The seven WindowPos rectangles are the ones the switch test below
    // expects on the profile and output rows.
    return R"(<AppSetting><MainDlgSetting>
  <BackGround><szFilePath>back.bmp</szFilePath></BackGround>
  <BmpButtons>
    <BmpButton><BmpButtonID>1019</BmpButtonID><szFilePath>b.bmp</szFilePath>
      <left>300</left><top>400</top><length>40</length><height>20</height><ButtonShowHide>0</ButtonShowHide></BmpButton>
    <BmpButton><BmpButtonID>1001</BmpButtonID><szFilePath>b.bmp</szFilePath>
      <left>350</left><top>400</top><length>40</length><height>20</height></BmpButton>
  </BmpButtons>
  <WindowsPos>
    <WindowPos><ControlID>1030</ControlID><left>24</left><top>60</top><length>50</length><height>14</height></WindowPos>
    <WindowPos><ControlID>1018</ControlID><left>80</left><top>56</top><length>300</length><height>22</height></WindowPos>
    <WindowPos><ControlID>1010</ControlID><left>390</left><top>56</top><length>70</length><height>22</height></WindowPos>
    <WindowPos><ControlID>1031</ControlID><left>24</left><top>90</top><length>50</length><height>14</height></WindowPos>
    <WindowPos><ControlID>1011</ControlID><left>80</left><top>86</top><length>220</length><height>22</height></WindowPos>
    <WindowPos><ControlID>1012</ControlID><left>310</left><top>86</top><length>70</length><height>22</height></WindowPos>
    <WindowPos><ControlID>1013</ControlID><left>390</left><top>86</top><length>70</length><height>22</height></WindowPos>
  </WindowsPos>
</MainDlgSetting></AppSetting>)";
}

// One listing scenario: the folders and files made under Skins/, the name handed to the dialog,
// and the names and selection the dialog should then show.
struct ListingCase {
    const char* name;
    std::vector<std::string> skinFolders;  // folders with a definition file
    std::vector<std::string> bareFolders;  // folders without one
    std::vector<std::string> files;        // plain files under Skins/
    std::string chosen;
    std::vector<std::string> listed;
    // The index the dialog's skin list should select, or -1 for none.
    int selected;
};

// Lets gtest print a failing case by its name.
void PrintTo(const ListingCase& c, std::ostream* out) {
    *out << c.name;
}

class SkinListingTest : public ::testing::TestWithParam<ListingCase> {
protected:
    ProgramFolderFixture program;
};

TEST_P(SkinListingTest, ListsSortsAndSelectsByPrefix) {
    const ListingCase& c = GetParam();
    // Skin folders get a definition file, bare folders get none, and plain files sit directly in
    // Skins/.
    for (const std::string& name : c.skinFolders) program.MakeSkin(name, kMinimalSkin);
    for (const std::string& name : c.bareFolders)
        fs::create_directories(program.Path("Skins/" + name));
    for (const std::string& name : c.files) {
        fs::create_directories(program.Path("Skins"));
        WriteFile(program.Path("Skins/" + name), kMinimalSkin);
    }
    COptionDlg dialog;
    // The chosen name is set before InitDialog, which fills the list and makes the selection from
    // it.
    dialog.SetChosenSkin(c.chosen);
    dialog.InitDialog();
    std::vector<std::string> listed;
    for (int i = 0; i < dialog.SkinList()->count(); ++i)
        listed.push_back(dialog.SkinList()->itemText(i).toStdString());
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(dialog.SkinList()->currentIndex(), c.selected);

    dialog.accept();
    // With nothing selected, accepting is expected to give an empty name.
    const std::string expected = c.selected < 0 ? "" : c.listed[static_cast<size_t>(c.selected)];
    EXPECT_EQ(dialog.ChosenSkin(), expected);
}

// The selection follows a case-insensitive prefix match on the sorted list: "beta" picks Beta at
// index 1, "Default" picks Default before Default2, "def" picks Default1 before Default2, and
// "Ocean" matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Skins, SkinListingTest,
    ::testing::Values(ListingCase{"FolderWithoutDefinitionAndFileAreNotListed",
                                  {"Default"},
                                  {"Empty"},
                                  {"SkinSetting.xml", "Notes"},
                                  "Default",
                                  {"Default"},
                                  0},
                      ListingCase{"SortedWithoutRegardToCase",
                                  {"zeta", "Default", "alpha", "Beta"},
                                  {},
                                  {},
                                  "beta",
                                  {"alpha", "Beta", "Default", "zeta"},
                                  1},
                      ListingCase{"ANameThatBeginsAnotherComesFirstAndIsSelected",
                                  {"Default2", "Default"},
                                  {},
                                  {},
                                  "Default",
                                  {"Default", "Default2"},
                                  0},
                      ListingCase{"ABeginningSelectsTheFirstThatBeginsWithIt",
                                  {"Dark", "Default2", "Default1"},
                                  {},
                                  {},
                                  "def",
                                  {"Dark", "Default1", "Default2"},
                                  1},
                      ListingCase{"ANameNoEntryBeginsWithSelectsNothing",
                                  {"Dark", "Default"},
                                  {},
                                  {},
                                  "Ocean",
                                  {"Dark", "Default"},
                                  -1},
                      ListingCase{"NoSkinsAtAll", {}, {}, {}, "Default", {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkinCatalogueTest, APathOfTwoHundredCharactersIsNotListed) {
    ProgramFolderFixture program;
    // `fixed` is the definition path with an empty skin name. A name of 199 minus its length gives
    // a 199-character path, and one more character gives 200; if fixed were 60 characters long,
    // the two names would be 139 and 140 characters.
    const std::string fixed = program.Path("Skins/") + "/SkinSetting.xml";
    // Keeping the fixed part under 190 characters leaves room for names at least nine characters
    // long.
    ASSERT_LT(fixed.size(), 190u);
    const std::string fits(199 - fixed.size(), 'a');
    const std::string tooLong(200 - fixed.size(), 'b');
    program.MakeSkin(fits, kMinimalSkin);
    program.MakeSkin(tooLong, kMinimalSkin);
    EXPECT_EQ(InstalledSkins(), std::vector<std::string>{fits});
}

TEST(SkinCatalogueTest, TheUsersOwnSkinsFollowTheProgramFoldersAndNeverHideThem) {
    ProgramFolderFixture program;
    program.MakeSkin("Default", kMinimalSkin);
    const std::string data = program.Path("data");
    // The user's own skins are taken from $XDG_DATA_HOME/quillon/Skins, which here points inside
    // the temporary folder.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    for (const char* name : {"Default", "Mine"}) {
        fs::create_directories(data + "/quillon/Skins/" + name);
        WriteFile(data + "/quillon/Skins/" + name + "/SkinSetting.xml", kMinimalSkin);
    }
    // Default exists in both places but is listed once and resolves to the program folder; Mine
    // comes only from the user folder.
    EXPECT_EQ(InstalledSkins(), (std::vector<std::string>{"Default", "Mine"}));
    EXPECT_EQ(InstalledSkinFolder("Default"), program.Path("Skins/Default/"));
    EXPECT_EQ(InstalledSkinFolder("Mine"), data + "/quillon/Skins/Mine/");
    // Reset so that later tests in the same process do not see the temporary data folder.
    unsetenv("XDG_DATA_HOME");
}

TEST(SkinDialogTest, CancelReadsNothing) {
    ProgramFolderFixture program;
    program.MakeSkin("Dark", kMinimalSkin);
    COptionDlg dialog;
    dialog.SetChosenSkin("Default");
    dialog.InitDialog();
    // Dark is selected before rejecting, yet the chosen name stays as it was set.
    dialog.SkinList()->setCurrentIndex(0);
    dialog.reject();
    EXPECT_EQ(dialog.ChosenSkin(), "Default");
}

class SkinSwitchTest : public ::testing::Test {
protected:
    std::unique_ptr<CConverterDlg> Start(const std::string& skin) {
        // The skin name is written to Config.ini first, so the window built next starts with that
        // skin.
        WriteFile(program.Path("Config.ini"), "[System]\nSkin=" + skin + "\n");
        auto window = std::make_unique<CConverterDlg>();
        window->InitDialog();
        window->show();
        return window;
    }
    void CopyShippedSkins() {
        fs::copy(QUILLON_SOURCE_DIR "/data/Skins", program.Path("Skins"),
                 fs::copy_options::recursive);
    }
    // Every rectangle the skin's definition gives, as the window must show it.
    static void ExpectSkinRectangles(const CConverterDlg& window, const std::string& folder) {
        SkinDefinition definition;
        ASSERT_TRUE(ReadSkinDefinition(folder + "SkinSetting.xml", "MainDlgSetting", definition));
        for (const SkinWindowPos& pos : definition.windowPositions) {
            const QRect rect(pos.rect.left, pos.rect.top, pos.rect.length, pos.rect.height);
            QWidget* control = window.Control(pos.id);
            if (control == nullptr) continue;
            EXPECT_EQ(control->geometry(), rect) << pos.id;
        }
        for (const SkinButtonEntry& button : definition.buttons) {
            QWidget* control = window.Control(button.id);
            if (control == nullptr) continue;
            EXPECT_EQ(control->geometry().topLeft(), QPoint(button.rect.left, button.rect.top))
                << button.id;
            EXPECT_EQ(control->isHidden(), button.buttonShowHide == 1) << button.id;
        }
    }

    ProgramFolderFixture program;
};

TEST_F(SkinSwitchTest, ShippedSkinsSwitchBothWaysToTheirOwnRectanglesAndColours) {
    CopyShippedSkins();
    auto window = Start("Default");
    const QImage defaultBackground = window->SkinBackground().Image();
    const QColor defaultBase = window->palette().color(QPalette::Base);
    // Start-up raised the rows; the switch puts them where the skin says.
    const QRect raisedPicker = window->Control(Id::kProfilePicker)->geometry();

    SwitchSkin(*window, "Dark");
    EXPECT_EQ(window->SkinName(), "Dark");
    ExpectSkinRectangles(*window, program.Path("Skins/Dark/"));
    EXPECT_NE(window->SkinBackground().Image(), defaultBackground);
    EXPECT_NE(window->palette().color(QPalette::Base), defaultBase);

    SwitchSkin(*window, "Default");
    ExpectSkinRectangles(*window, program.Path("Skins/Default/"));
    EXPECT_EQ(window->SkinBackground().Image(), defaultBackground);
    EXPECT_EQ(window->palette().color(QPalette::Base), defaultBase);
    // Back on Default, the picker sits 10 pixels below where start-up left it, because the switch
    // applies the definition without the start-up adjustment.
    EXPECT_EQ(window->Control(Id::kProfilePicker)->geometry(), raisedPicker.translated(0, 10));

    // The skin in use chosen again is applied again.
    window->Control(Id::kOutputEdit)->move(1, 1);
    SwitchSkin(*window, "Default");
    ExpectSkinRectangles(*window, program.Path("Skins/Default/"));
}

TEST_F(SkinSwitchTest, ButtonsTheNewSkinShowsAppearStillDisabledAndRowsLoseTheOffsets) {
    program.MakeSkin("Default", kMinimalSkin);
    const std::string folder = program.MakeSkin("Showing", ShowingSkinXml());
    // The background is drawn at the main window's size, and the strip has 40 by 20 frames to
    // match the buttons in ShowingSkinXml.
    shelltest::WriteBitmap(folder + "back.bmp", kMainWindowSize, QColor(30, 30, 40));
    shelltest::WriteButtonStrip(folder + "b.bmp", QSize(40, 20));
    auto window = Start("Default");
    window->show();
    // Under the minimal Default skin, the Options button starts hidden.
    ASSERT_TRUE(window->Button(Id::kOptions)->isHidden());

    SwitchSkin(*window, "Showing");
    // Buttons newly shown by the skin keep their disabled state.
    for (int id : {Id::kOptions, Id::kAddDvd}) {
        EXPECT_TRUE(window->Button(id)->isVisible()) << id;
        EXPECT_FALSE(window->Button(id)->isEnabled()) << id;
    }
    EXPECT_EQ(window->Control(Id::kProfileLabel)->geometry(), QRect(24, 60, 50, 14));
    EXPECT_EQ(window->Control(Id::kProfilePicker)->geometry(), QRect(80, 56, 300, 22));
    EXPECT_EQ(window->Control(Id::kSettings)->geometry(), QRect(390, 56, 70, 22));
    EXPECT_EQ(window->Control(Id::kOutputLabel)->geometry(), QRect(24, 90, 50, 14));
    EXPECT_EQ(window->Control(Id::kOutputEdit)->geometry(), QRect(80, 86, 220, 22));
    EXPECT_EQ(window->Control(Id::kBrowse)->geometry(), QRect(310, 86, 70, 22));
    EXPECT_EQ(window->Control(Id::kOpen)->geometry(), QRect(390, 86, 70, 22));
    // The new background is the one drawn into back.bmp.
    EXPECT_EQ(window->SkinBackground().Image().pixelColor(5, 5), QColor(30, 30, 40));
}

TEST_F(SkinSwitchTest, AnUnreadableSkinKeepsTheOldLookWhileTheNameChanges) {
    CopyShippedSkins();
    // The definition stops in the middle of an element, so it cannot be read.
    program.MakeSkin("Broken", "<AppSetting><MainDlgSetting><BmpButtons>");
    auto window = Start("Default");
    const QImage background = window->SkinBackground().Image();
    const QPalette palette = window->palette();
    // The geometry and hidden state of every control are captured before the switch, to compare
    // against afterwards.
    std::map<int, std::pair<QRect, bool>> before;
    for (const auto& [id, control] : window->Controls().All())
        before[id] = {control->geometry(), control->isHidden()};

    SwitchSkin(*window, "Broken");
    // The name follows the choice even though nothing else changes.
    EXPECT_EQ(window->SkinName(), "Broken");
    EXPECT_EQ(window->SkinBackground().Image(), background);
    EXPECT_EQ(window->palette(), palette);
    for (const auto& [id, control] : window->Controls().All()) {
        EXPECT_EQ(control->geometry(), before[id].first) << id;
        EXPECT_EQ(control->isHidden(), before[id].second) << id;
    }
}

// Answers the next modal dialog with `answer` once it is up.
template <typename Dialog, typename Answer>
void AnswerModal(Answer answer) {
    // A zero-delay timer runs after the caller has entered the dialog's modal loop; a failed
    // ASSERT leaves only this lambda, not the test.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST_F(SkinSwitchTest, TheSkinButtonSwitchesOnOkOnlyAndTheNameIsSavedAtClose) {
    CopyShippedSkins();
    auto window = Start("Default");
    window->show();

    // Cancelling with Dark picked must leave the skin as it was.
    AnswerModal<COptionDlg>([](COptionDlg& dialog) {
        EXPECT_EQ(dialog.SkinList()->currentText(), QStringLiteral("Default"));
        dialog.SkinList()->setCurrentText(QStringLiteral("Dark"));
        dialog.reject();
    });
    QTest::mouseClick(window->Button(Id::kSkinOptions), Qt::LeftButton);
    EXPECT_EQ(window->SkinName(), "Default");

    AnswerModal<COptionDlg>([](COptionDlg& dialog) {
        dialog.SkinList()->setCurrentText(QStringLiteral("Dark"));
        dialog.accept();
    });
    QTest::mouseClick(window->Button(Id::kSkinOptions), Qt::LeftButton);
    EXPECT_EQ(window->SkinName(), "Dark");
    ExpectSkinRectangles(*window, program.Path("Skins/Dark/"));

    // Closing the window writes the settings file, so the new name is checked only after close.
    window->close();
    EXPECT_NE(ReadFile(program.Path("Config.ini")).find("Skin=Dark"), std::string::npos);
}

TEST_F(SkinSwitchTest, OkWithNoSkinsEmptiesTheNameChangesNothingAndSavesIt) {
    // No Skins folder exists in this fixture, so the dialog lists nothing and OK hands back an
    // empty name.
    auto window = Start("Default");
    const QRect start = window->Button(Id::kStart)->geometry();
    AnswerModal<COptionDlg>([](COptionDlg& dialog) { dialog.accept(); });
    QTest::mouseClick(window->Button(Id::kSkinOptions), Qt::LeftButton);
    EXPECT_EQ(window->SkinName(), "");
    // With no definition to read, the Start button's rectangle stays where it was.
    EXPECT_EQ(window->Button(Id::kStart)->geometry(), start);
    window->close();
    // The empty name is still saved, as an empty Skin= line.
    EXPECT_NE(ReadFile(program.Path("Config.ini")).find("Skin=\n"), std::string::npos);
}

}  // namespace
