// The skin definition file applied to a window's controls: the value rules and
// the cases where lists meet (hidden buttons, stretch values, new parents, a
// control named in two lists).

#include <gtest/gtest.h>

#include <QWidget>
#include <map>

#include "converter/shell/skins/plain_control_style.h"
#include "converter/shell/skins/skin_applier.h"
#include "converter/shell/skins/skin_definition.h"
#include "converter/shell/skins/skin_extras.h"
#include "converter/skin/bitmap_ex.h"
#include "converter/skin/bmp_button.h"
#include "converter/skin/bmp_static.h"
#include "shell_test_support.h"

namespace {

// A window with a few controls of each kind, found by id like the main window's.
class SkinFileTest : public ::testing::Test {
protected:
    // Three bitmap buttons, two bitmap statics and a plain widget with id 20, all starting at
    // (100, 100, 10, 10), so any control the skin leaves alone is easy to spot.
    SkinFileTest() {
        for (int id : {1, 2, 3}) Add(id, new CBmpButton(&window, id));
        for (int id : {10, 11}) Add(id, new CBmpStatic(&window, id));
        Add(20, new QWidget(&window));
        controls[2]->hide();  // a button the "resource" hides
        // The definition is written empty here, and each Apply replaces it.
        folder = program.MakeSkin("Test", "");
        // Frames of 20 by 10 give an 80-pixel-wide strip.
        shelltest::WriteButtonStrip(folder + "button.bmp", QSize(20, 10));
        shelltest::WriteBitmap(folder + "panel.bmp", QSize(30, 30), Qt::darkGray);
    }

    void Add(int id, QWidget* control) {
        control->setGeometry(100, 100, 10, 10);
        controls[id] = control;
    }

    void Apply(const std::string& lists) {
        WriteFile(folder + "SkinSetting.xml",
                  "<AppSetting><MainDlgSetting>" + lists + "</MainDlgSetting></AppSetting>");
        ApplySkinControls(
            folder,
            [this](int id) {
                // Ids without a control give nullptr, which the applier is expected to skip.
                const auto found = controls.find(id);
                return found == controls.end() ? nullptr : found->second;
            },
            "MainDlgSetting");
    }

    CBmpButton* Button(int id) { return qobject_cast<CBmpButton*>(controls[id]); }
    CBmpStatic* Static(int id) { return qobject_cast<CBmpStatic*>(controls[id]); }

    shelltest::ProgramFolderFixture program;
    std::string folder;
    QWidget window;
    std::map<int, QWidget*> controls;
};

// Each button entry places its control at (5, 6) with a size of 20 by 10, takes its picture from
// button.bmp, and adds any extra elements given.
std::string ButtonXml(int id, const std::string& extra) {
    return "<BmpButton><BmpButtonID>" + std::to_string(id) +
           "</BmpButtonID><szFilePath>button.bmp</szFilePath><left>5</left><top>6</top>"
           "<length>20</length><height>10</height>" +
           extra + "</BmpButton>";
}

TEST_F(SkinFileTest, ButtonShowHideDecidesVisibilityWhateverTheResourceSaid) {
    // A value of 1 hides button 1, and 0 shows button 2 although it started hidden; button 3, with
    // no value, is shown.
    Apply("<BmpButtons>" + ButtonXml(1, "<ButtonShowHide>1</ButtonShowHide>") +
          ButtonXml(2, "<ButtonShowHide>0</ButtonShowHide>") + ButtonXml(3, "") + "</BmpButtons>");
    EXPECT_TRUE(controls[1]->isHidden());
    EXPECT_FALSE(controls[2]->isHidden());
    EXPECT_FALSE(controls[3]->isHidden());
    EXPECT_EQ(controls[1]->geometry(), QRect(5, 6, 20, 10));
    // The whole four-frame strip is loaded: 4 × 20 = 80 pixels wide.
    EXPECT_EQ(Button(3)->Picture().Width(), 80);
}

TEST_F(SkinFileTest, ButtonTypeOneMakesACheckButtonAndOtherValuesKeepTheKind) {
    Apply("<BmpButtons>" + ButtonXml(1, "<ButtonType>1</ButtonType>") +
          ButtonXml(2, "<ButtonType>2</ButtonType>") + "</BmpButtons>");
    EXPECT_EQ(Button(1)->ButtonKind(), CBmpButton::kCheckButton);
    // A type of 2 does not make a check button and leaves the push kind.
    EXPECT_EQ(Button(2)->ButtonKind(), CBmpButton::kPushButton);
    // Applied again without the type, a check button stays one.
    Apply("<BmpButtons>" + ButtonXml(1, "") + "</BmpButtons>");
    EXPECT_EQ(Button(1)->ButtonKind(), CBmpButton::kCheckButton);
}

TEST_F(SkinFileTest, StretchValuesWithMinusOneGivePlainScaling) {
    // Builds a static that takes its picture from panel.bmp, sits at (1, 2) with a size of 40 by
    // 50, and has the given stretch values.
    auto staticXml = [](int id, const char* nx, const char* ny) {
        return "<BmpStatic><BmpStaticID>" + std::to_string(id) +
               "</BmpStaticID><szFilePath>panel.bmp</szFilePath><left>1</left><top>2</top>"
               "<length>40</length><height>50</height><extendnx>" +
               nx + "</extendnx><extendny>" + ny + "</extendny></BmpStatic>";
    };
    Apply("<BmpStatics>" + staticXml(10, "5", "-1") + staticXml(11, "5", "3") + "</BmpStatics>");
    // Static 10 has -1 in y, which zeroes both corner sizes, while static 11 keeps 5 and 3.
    EXPECT_EQ(Static(10)->CornerWidth(), 0);
    EXPECT_EQ(Static(10)->CornerHeight(), 0);
    EXPECT_EQ(Static(11)->CornerWidth(), 5);
    EXPECT_EQ(Static(11)->CornerHeight(), 3);
    EXPECT_EQ(Static(10)->geometry(), QRect(1, 2, 40, 50));
    EXPECT_FALSE(Static(10)->Picture().IsNull());
}

TEST_F(SkinFileTest, AParentIdPlacesTheStaticInsideThatControl) {
    controls[20]->setGeometry(200, 150, 100, 80);
    Apply(R"(<BmpStatics>
        <BmpStatic><BmpStaticID>10</BmpStaticID><parentid>20</parentid>
          <left>4</left><top>6</top><length>30</length><height>20</height></BmpStatic>
        <BmpStatic><BmpStaticID>11</BmpStaticID><parentid>999</parentid>
          <left>4</left><top>6</top><length>30</length><height>20</height></BmpStatic>
        </BmpStatics>)");
    EXPECT_EQ(controls[10]->parentWidget(), controls[20]);
    EXPECT_EQ(controls[10]->geometry(), QRect(4, 6, 30, 20));
    // The rectangle is relative to the new parent, so in window coordinates it starts at 200 + 4 =
    // 204 and 150 + 6 = 156.
    EXPECT_EQ(controls[10]->mapTo(&window, QPoint(0, 0)), QPoint(204, 156));
    // Reparenting leaves the static shown.
    EXPECT_FALSE(controls[10]->isHidden());
    // A parent id that names no control leaves the parent as it was.
    EXPECT_EQ(controls[11]->parentWidget(), &window);
    // No picture element: the folder itself, which loads nothing.
    EXPECT_TRUE(Static(10)->Picture().IsNull());
}

TEST_F(SkinFileTest, AControlInBothListsEndsAtItsWindowPosRectangle) {
    // The WindowPos entry comes first in the file, yet its rectangle wins over the button's (5, 6,
    // 20, 10), while the button still gets its picture.
    Apply(
        "<WindowsPos><WindowPos><ControlID>1</ControlID><left>50</left><top>60</top>"
        "<length>70</length><height>80</height></WindowPos></WindowsPos>"
        "<BmpButtons>" +
        ButtonXml(1, "") + "</BmpButtons>");
    EXPECT_EQ(controls[1]->geometry(), QRect(50, 60, 70, 80));
    EXPECT_FALSE(Button(1)->Picture().IsNull());
}

TEST_F(SkinFileTest, UnknownIdsAreSkippedAndAnUnreadableFileChangesNothing) {
    // Id 77 has no control and is passed over without stopping button 3 from being placed.
    Apply("<BmpButtons>" + ButtonXml(77, "") + ButtonXml(3, "") + "</BmpButtons>");
    EXPECT_EQ(controls[3]->geometry(), QRect(5, 6, 20, 10));

    WriteFile(folder + "SkinSetting.xml", "not xml at all <");
    ApplySkinControls(
        folder, [this](int id) { return controls[id]; }, "MainDlgSetting");
    EXPECT_EQ(controls[3]->geometry(), QRect(5, 6, 20, 10));
    CBitmapEx background(QImage(4, 4, QImage::Format_RGB32));
    LoadSkinBackground(folder, background, "MainDlgSetting");
    // A file that cannot be parsed leaves the 4 by 4 background in place.
    EXPECT_FALSE(background.IsNull());
}

TEST_F(SkinFileTest, TheBackgroundIsReplacedEvenByNoPicture) {
    CBitmapEx background(QImage(4, 4, QImage::Format_RGB32));
    Apply("<BackGround><szFilePath>panel.bmp</szFilePath></BackGround>");
    LoadSkinBackground(folder, background, "MainDlgSetting");
    EXPECT_EQ(background.Width(), 30);
    Apply("<BackGround><szFilePath>missing.bmp</szFilePath></BackGround>");
    LoadSkinBackground(folder, background, "MainDlgSetting");
    // Naming a missing file still replaces the background, leaving it null instead of keeping the
    // 30-pixel picture.
    EXPECT_TRUE(background.IsNull());
}

TEST_F(SkinFileTest, OnlyTheFirst260EntriesOfAListAreRead) {
    std::string positions = "<WindowsPos>";
    // 260 entries with id 0 fill the list, so the 261st entry, which names control 20, is not read
    // and control 20 keeps its starting rectangle.
    for (int i = 0; i < 260; ++i) positions += "<WindowPos><ControlID>0</ControlID></WindowPos>";
    positions +=
        "<WindowPos><ControlID>20</ControlID><left>9</left><top>9</top>"
        "<length>9</length><height>9</height></WindowPos></WindowsPos>";
    Apply(positions);
    EXPECT_EQ(controls[20]->geometry(), QRect(100, 100, 10, 10));
}

}  // namespace

namespace {

// What a skin gives beyond its controls: the preview's idle picture, the seek
// slider's pictures and the colours of the plain controls.
TEST_F(SkinFileTest, ExtrasAreReadWhereGivenAndLeftOutOtherwise) {
    shelltest::WriteBitmap(folder + "idle.bmp", QSize(279, 218), Qt::black);
    shelltest::WriteBitmap(folder + "channel.bmp", QSize(277, 9), Qt::gray);
    shelltest::WriteBitmap(folder + "thumb.bmp", QSize(12, 12), Qt::blue);
    WriteFile(folder + "SkinSetting.xml", R"(<AppSetting><MainDlgSetting>
        <PreviewScreen><szFilePath>idle.bmp</szFilePath></PreviewScreen>
        <SeekSlider><szChannel>channel.bmp</szChannel><szFilledChannel>channel.bmp</szFilledChannel>
          <szThumb>thumb.bmp</szThumb></SeekSlider>
        <Palette><Button>255</Button><Text> 16711680 </Text><Base>white</Base><Unknown>1</Unknown></Palette>
        </MainDlgSetting></AppSetting>)");
    // The extras are read from the SkinSetting.xml in the skin folder.
    const SkinExtras extras = LoadSkinExtras(folder);
    EXPECT_EQ(extras.previewIdle.Width(), 279);
    EXPECT_TRUE(extras.HasSliderChannel());
    EXPECT_FALSE(extras.HasSliderThumb());  // the pressed thumb is missing
    ASSERT_TRUE(extras.hasPalette);
    // Colours are 0x00BBGGRR; one that is not a number is left out.
    EXPECT_EQ(extras.palette.color(QPalette::Button), QColor(255, 0, 0));
    EXPECT_EQ(extras.palette.color(QPalette::Text), QColor(0, 0, 255));
    // "white" is not a number, so Base is left unset, and the Unknown element sets no role.
    EXPECT_FALSE(extras.palette.isBrushSet(QPalette::Active, QPalette::Base));

    // The skin's colours override the ones derived from a white surface; roles the skin leaves out
    // keep the derived value.
    const PlainColours colours = ColoursFromSkin(extras, ColoursForSurface(Qt::white));
    EXPECT_EQ(colours.button, QColor(255, 0, 0));
    EXPECT_EQ(colours.text, QColor(0, 0, 255));
    EXPECT_EQ(colours.base, ColoursForSurface(Qt::white).base);

    // Without these elements every extra is empty and no palette is reported.
    WriteFile(folder + "SkinSetting.xml", "<AppSetting><MainDlgSetting/></AppSetting>");
    const SkinExtras none = LoadSkinExtras(folder);
    EXPECT_TRUE(none.previewIdle.IsNull());
    EXPECT_FALSE(none.HasSliderChannel());
    EXPECT_FALSE(none.hasPalette);
}

TEST(PlainControlColoursTest, TextStaysReadableOnLightAndDarkSurfaces) {
    // One light and one dark surface; on each, text and button text must differ from their
    // backgrounds by more than 110 in lightness.
    for (const QColor& surface : {QColor(240, 240, 236), QColor(36, 38, 44)}) {
        const PlainColours colours = ColoursForSurface(surface);
        EXPECT_GT(std::abs(colours.buttonText.lightness() - colours.button.lightness()), 110)
            << surface.name().toStdString();
        EXPECT_GT(std::abs(colours.text.lightness() - colours.base.lightness()), 110)
            << surface.name().toStdString();
    }
}

}  // namespace
