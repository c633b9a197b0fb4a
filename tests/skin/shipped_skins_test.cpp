// The skins shipped in data/Skins: every picture their SkinSetting.xml names
// loads the way the window loads it and fits the control it is for, every
// control the skin shows lies inside the window and clear of the others once the
// window has made its start-up moves, and the committed files are what the skin
// painter draws today.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRect>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "converter/skin/bitmap_ex.h"
#include "converter/skin/image_file.h"
#include "xml/xml_parse.h"

namespace {

const QString kSkinsFolder = QStringLiteral(QUILLON_SOURCE_DIR "/data/Skins/");
const QRect kWindow(0, 0, 860, 530);
const QRect kPreviewScreen(564, 110, 277, 216);

int Number(const XMLParse& xml, XMLNode parent, const char* name) {
    std::string text;
    xml.GetNodeText(name, parent, text);
    return std::atoi(text.c_str());
}

std::string Text(const XMLParse& xml, XMLNode parent, const char* name) {
    std::string text;
    xml.GetNodeText(name, parent, text);
    return text;
}

QRect RectOf(const XMLParse& xml, XMLNode node) {
    return QRect(Number(xml, node, "left"), Number(xml, node, "top"), Number(xml, node, "length"),
                 Number(xml, node, "height"));
}

// One skin's definition file, read as the window reads it.
class ShippedSkin : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        m_folder = kSkinsFolder + QString::fromStdString(GetParam()) + "/";
        ASSERT_TRUE(m_xml.LoadDocument((m_folder + "SkinSetting.xml").toStdString()));
        m_section = m_xml.SelectNode(m_xml.SelectNode({}, "AppSetting", 0), "MainDlgSetting", 0);
        ASSERT_TRUE(m_section);
    }

    CBitmapEx Picture(XMLNode parent, const char* element) {
        const std::string name = Text(m_xml, parent, element);
        EXPECT_FALSE(name.empty()) << element;
        const CBitmapEx picture = LoadImageFile(m_folder + QString::fromStdString(name));
        EXPECT_FALSE(picture.IsNull()) << name;
        return picture;
    }

    std::vector<XMLNode> Items(const char* list, const char* item) {
        const XMLNode parent = m_xml.SelectNode(m_section, list, 0);
        std::vector<XMLNode> items;
        for (int i = 0; i < m_xml.CountNodes(item, parent); ++i)
            items.push_back(m_xml.SelectNode(parent, item, i));
        return items;
    }

    QString m_folder;
    XMLParse m_xml;
    XMLNode m_section;
};

TEST_P(ShippedSkin, EveryPictureLoadsAndFitsItsControl) {
    const CBitmapEx background =
        Picture(m_xml.SelectNode(m_section, "BackGround", 0), "szFilePath");
    ASSERT_EQ(background.Image().size(), kWindow.size());
    // The window is cut to a rounded outline: its corner pixels are the edge
    // colour, never a stray light pixel of the body or band.
    const QRgb edge = background.Image().pixel(430, 0);
    for (const QPoint corner : {QPoint(0, 0), QPoint(859, 0), QPoint(0, 529), QPoint(859, 529)})
        EXPECT_EQ(background.Image().pixel(corner), edge) << corner.x() << "," << corner.y();

    const std::vector<XMLNode> buttons = Items("BmpButtons", "BmpButton");
    ASSERT_GE(buttons.size(), 10u);
    for (const XMLNode button : buttons) {
        SCOPED_TRACE(Text(m_xml, button, "szFilePath"));
        const CBitmapEx strip = Picture(button, "szFilePath");
        const QRect rect = RectOf(m_xml, button);
        ASSERT_EQ(strip.Width(), 4 * rect.width());
        ASSERT_EQ(strip.Height(), rect.height());
        // Four different frames (normal, hover, pressed, disabled), each cut to a
        // rounded shape: the corners are not part of the button, the middle is.
        std::vector<QImage> frames;
        for (int n = 1; n <= 4; ++n) {
            CBitmapEx frame;
            ExtractFrame(strip, n, frame);
            const QRegion shape = MakeRegion(frame);
            EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "frame " << n;
            EXPECT_TRUE(shape.contains(frame.Image().rect().center())) << "frame " << n;
            for (const QImage& earlier : frames) EXPECT_NE(earlier, frame.Image()) << "frame " << n;
            frames.push_back(frame.Image());
        }
    }
    for (const XMLNode item : Items("BmpStatics", "BmpStatic"))
        EXPECT_EQ(Picture(item, "szFilePath").Image().size(), RectOf(m_xml, item).size());

    const CBitmapEx idle = Picture(m_xml.SelectNode(m_section, "PreviewScreen", 0), "szFilePath");
    EXPECT_EQ(idle.Image().size(), QSize(279, 218));
    const XMLNode slider = m_xml.SelectNode(m_section, "SeekSlider", 0);
    const CBitmapEx channel = Picture(slider, "szChannel");
    const CBitmapEx filled = Picture(slider, "szFilledChannel");
    const CBitmapEx thumb = Picture(slider, "szThumb");
    const CBitmapEx pressed = Picture(slider, "szPressedThumb");
    EXPECT_EQ(filled.Image().size(), channel.Image().size());
    EXPECT_EQ(pressed.Image().size(), thumb.Image().size());
    EXPECT_EQ(thumb.Image().pixel(0, 0), kSkinKeyColor);
    EXPECT_LE(thumb.Height(), channel.Height());
    for (const XMLNode place : Items("WindowsPos", "WindowPos")) {
        if (Number(m_xml, place, "ControlID") == 1046) {
            EXPECT_EQ(RectOf(m_xml, place).size(), channel.Image().size());
        }
    }
}

// Rectangles of every control the skin shows, the window's fixed preview screen
// under id 0. A label folded to no size shows nothing and is left out.
std::map<int, QRect> ShownControls(const XMLParse& xml, const std::vector<XMLNode>& buttons,
                                   const std::vector<XMLNode>& statics,
                                   const std::vector<XMLNode>& places) {
    std::map<int, QRect> shown;
    for (const XMLNode button : buttons)
        if (Number(xml, button, "ButtonShowHide") != 1)
            shown[Number(xml, button, "BmpButtonID")] = RectOf(xml, button);
    for (const XMLNode item : statics) shown[Number(xml, item, "BmpStaticID")] = RectOf(xml, item);
    for (const XMLNode place : places) shown[Number(xml, place, "ControlID")] = RectOf(xml, place);
    shown[1042].moveTopLeft(QPoint(32, 6));  // the window puts the title there
    shown[0] = kPreviewScreen;
    return shown;
}

void ExpectInsideAndApart(const std::map<int, QRect>& shown) {
    for (auto a = shown.begin(); a != shown.end(); ++a) {
        if (a->second.isEmpty()) continue;
        EXPECT_TRUE(kWindow.contains(a->second)) << a->first;
        for (auto b = std::next(a); b != shown.end(); ++b)
            EXPECT_FALSE(a->second.intersects(b->second)) << a->first << " and " << b->first;
    }
}

TEST_P(ShippedSkin, ShownControlsFitTheWindowWithoutOverlapping) {
    std::map<int, QRect> shown =
        ShownControls(m_xml, Items("BmpButtons", "BmpButton"), Items("BmpStatics", "BmpStatic"),
                      Items("WindowsPos", "WindowPos"));
    for (const int id : {1000, 1002, 1004, 1005, 1006, 1010, 1011, 1012, 1013, 1014, 1015,
                         1017, 1018, 1023, 1030, 1031, 1039, 1041, 1042, 1043, 1045, 1046})
        EXPECT_TRUE(shown.count(id)) << "the skin does not place control " << id;
    {
        SCOPED_TRACE("switched to at run time: the rows where the file puts them");
        ExpectInsideAndApart(shown);
    }
    // At start-up the window moves the profile row up 10 and the output row up 5.
    for (const int id : {1030, 1018, 1010}) shown[id].translate(0, -10);
    for (const int id : {1031, 1011, 1012, 1013}) shown[id].translate(0, -5);
    SCOPED_TRACE("at start-up");
    ExpectInsideAndApart(shown);
}

std::vector<std::string> ShippedSkinNames() {
    std::vector<std::string> names;
    for (const QString& name : QDir(kSkinsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkin, ::testing::ValuesIn(ShippedSkinNames()),
                         [](const auto& info) { return info.param; });

// Reads a whole file, or an empty text when it cannot be read.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SkinPainter, CommittedSkinsAreWhatThePainterDraws) {
    TempFolder out;
    const QString drawn = QString::fromStdString(out.Path());
    QProcess painter;
    painter.start(QStringLiteral(QUILLON_BUILD_DIR "/tools/skinpainter"), {drawn});
    ASSERT_TRUE(painter.waitForFinished(60000));
    ASSERT_EQ(painter.exitCode(), 0) << painter.readAllStandardError().toStdString();
    const std::vector<std::string> skins = ShippedSkinNames();
    ASSERT_NE(std::find(skins.begin(), skins.end(), "Default"), skins.end());
    for (const std::string& skin : skins) {
        const QDir committed(kSkinsFolder + QString::fromStdString(skin));
        const QDir fresh(drawn + QString::fromStdString(skin));
        // Same files; the same definition file (its label places follow the
        // font's measures, so this also catches a missing DejaVu Sans).
        EXPECT_EQ(committed.entryList(QDir::Files), fresh.entryList(QDir::Files)) << skin;
        EXPECT_EQ(FileBytes(committed.filePath("SkinSetting.xml")),
                  FileBytes(fresh.filePath("SkinSetting.xml")))
            << skin << ": run scripts/draw-skins.sh";
    }
}

}  // namespace
