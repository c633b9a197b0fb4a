/*
 * Paints a skin's pictures, saves them as opaque BMPs into one folder and writes SkinSetting.xml,
 * which names those files and lists the button rectangles, the control placements and the palette
 * colours. WriteSkin paints the background first and passes it to the icon, strip and slider
 * painters, so their pictures carry the window's pixels behind them. WriteSkinPreview must run
 * after WriteSkin on the same folder. It reads those BMPs back and builds two composites of the
 * window at rest, one with the start-up rows and one with the rows left lower after a skin switch,
 * plus a sheet of every button strip, and saves them as PNGs. kProfileRowShift and kOutputRowShift
 * are used by both the XML placements and the composite, so the two agree on where the rows sit.
 */
#include "skinpainter/skin_output.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

#include "skinpainter/button_strips.h"
#include "skinpainter/paint_kit.h"
#include "skinpainter/skin_pictures.h"

namespace {

// The window moves these rows up once at start-up, after placing them where the
// skin says; the file therefore places them lower by as much.
constexpr int kProfileRowShift = 10;
// The output row's shift, used like kProfileRowShift: its controls are written 5 pixels lower in
// the XML and drawn 5 lower in a switched preview.
constexpr int kOutputRowShift = 5;

// Each picture's file name is used in three places: WriteSkin saves under it, SettingText names it
// in the XML, and Composite reads it back, so renaming one here keeps all three in step.
const QString kBackground = "Background.bmp";
const QString kIcon = "Icon.bmp";
const QString kChannel = "SliderChannel.bmp";
const QString kFilledChannel = "SliderFilled.bmp";
const QString kThumb = "SliderThumb.bmp";
const QString kPressedThumb = "SliderThumbPressed.bmp";
const QString kIdleScreen = "PreviewIdle.bmp";

// Passes the image through Opaque before saving it as BMP. A failure prints the path to standard
// error and returns false, so the caller can go on saving the other pictures and still report the
// failure at the end.
bool Save(const QImage& image, const QString& path) {
    if (Opaque(image).save(path, "BMP")) return true;
    std::fprintf(stderr, "skinpainter: cannot write %s\n", qPrintable(path));
    return false;
}

// A colour as the file writes colours: decimal 0x00BBGGRR.
QString ColourValue(const QColor& colour) {
    // Shifts bind tighter than |, so no parentheses are needed: red fills the low byte, green the
    // next and blue the third. For example, red 0x12, green 0x34 and blue 0x56 give 0x563412,
    // which is written as 5649426.
    return QString::number(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

// One control's entry in <WindowsPos>: its control ID, its rectangle in window pixels, and a note
// that is written as an XML comment above the entry.
struct Placement {
    int id;
    QRect rect;
    const char* what;
};

// The title keeps the design's size but is placed at kTitleLeft and kTitleTop. The profile row's
// label, picker and Settings are written kProfileRowShift lower, and the output row's label, box,
// Browse and Open kOutputRowShift lower. Labels go through LabelRect, which gives a zero-size
// rectangle for a folded label.
QVector<Placement> WindowPlacements(const SkinDesign& skin) {
    const SkinLayout& l = skin.layout;
    // This is the same rectangle that Composite draws the title text into, so the preview matches
    // the written placement.
    const QRect title(kTitleLeft, kTitleTop, l.title.width(), l.title.height());
    return {
        {1042, title, "title (the window moves it to 32, 6 and keeps this size)"},
        {1006, TaskListRect(skin), "task list"},
        {1046, QRect(l.seekSlider.topLeft(), QSize(l.sliderWidth, kSliderHeight)), "seek slider"},
        {1023, TimeLabelRect(skin), "time label"},
        {1030, LabelRect(skin, l.profileLabel).translated(0, kProfileRowShift), "profile label"},
        {1018, l.picker.translated(0, kProfileRowShift), "profile picker"},
        {1010, l.settings.translated(0, kProfileRowShift), "Settings"},
        {1031, LabelRect(skin, l.outputLabel).translated(0, kOutputRowShift), "output label"},
        {1011, l.outputBox.translated(0, kOutputRowShift), "output folder box"},
        {1012, l.browse.translated(0, kOutputRowShift), "Browse..."},
        {1013, l.open.translated(0, kOutputRowShift), "Open"},
    };
}

// Writes left, top, width and height on one line, with the width under <length>. For example,
// QRect(10, 20, 30, 40) becomes
// <left>10</left><top>20</top><length>30</length><height>40</height>.
void WriteRect(QTextStream& out, const QRect& r, const char* indent) {
    out << indent << "<left>" << r.left() << "</left><top>" << r.top() << "</top><length>"
        << r.width() << "</length><height>" << r.height() << "</height>\n";
}

// Builds the whole SkinSetting.xml as one string in a fixed order: background, buttons, the icon
// static, the window placements, the control background colour, the file names for the preview
// screen and seek slider, and then the palette. WriteSkin encodes the result as UTF-8, which
// matches the declaration on the first line.
QString SettingText(const SkinDesign& skin) {
    const SkinPalette& c = skin.palette;
    QString text;
    QTextStream out(&text);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<!-- The \"" << skin.name << "\" skin, drawn by skinpainter (scripts/draw-skins.sh).\n"
        << "     Edit skinpainter/skin_designs.cpp and re-draw rather than editing this file.\n"
        << "     Rectangles are in pixels of the 860 x 530 window; the window moves the profile\n"
        << "     row up 10 and the output row up 5 once at start-up, so they are written that\n"
        << "     much lower here. -->\n"
        << "<AppSetting>\n  <MainDlgSetting>\n"
        << "    <BackGround><szFilePath>" << kBackground << "</szFilePath></BackGround>\n"
        << "    <BmpButtons>\n";
    // Writes one <BmpButton> per button, in layout order. A hidden button is still written, with
    // ButtonShowHide set to 1, and ButtonType is written as 0 for every button.
    for (const ButtonDesign& b : skin.layout.buttons) {
        out << "      <BmpButton>\n        <BmpButtonID>" << b.id << "</BmpButtonID><szFilePath>"
            << b.file << "</szFilePath>\n";
        WriteRect(out, b.rect, "        ");
        out << "        <ButtonType>0</ButtonType><ButtonShowHide>" << (b.hidden ? 1 : 0)
            << "</ButtonShowHide>\n      </BmpButton>\n";
    }
    // The icon is the only <BmpStatic>; its rectangle comes straight from the layout, with no row
    // shift.
    out << "    </BmpButtons>\n    <BmpStatics>\n"
        << "      <BmpStatic>\n        <BmpStaticID>1043</BmpStaticID><szFilePath>" << kIcon
        << "</szFilePath>\n";
    WriteRect(out, skin.layout.icon, "        ");
    out << "        <extendnx>-1</extendnx><extendny>-1</extendny><parentid>0</parentid>\n"
        << "      </BmpStatic>\n    </BmpStatics>\n    <WindowsPos>\n";
    // Each placement is preceded by an XML comment holding its note, so anyone reading the file by
    // hand can tell the numeric IDs apart.
    for (const Placement& place : WindowPlacements(skin)) {
        out << "      <!-- " << place.what << " -->\n      <WindowPos>\n        <ControlID>"
            << place.id << "</ControlID>\n";
        WriteRect(out, place.rect, "        ");
        out << "      </WindowPos>\n";
    }
    // CtlBkColor and the palette's Window entry both take bodyTop, the colour at the top of the
    // body gradient that PaintWindow fills.
    out << "    </WindowsPos>\n"
        << "    <Custom><CtlBkColor>" << ColourValue(c.bodyTop) << "</CtlBkColor></Custom>\n"
        << "    <!-- Pictures for parts the window draws from built-in pictures when the skin\n"
        << "         has none: the preview screen at rest (279 x 218, shown centred in the\n"
        << "         277 x 216 screen) and the seek slider (channel, filled channel, thumb and\n"
        << "         pressed thumb; the thumb's top-left pixel is its transparent colour). -->\n"
        << "    <PreviewScreen><szFilePath>" << kIdleScreen << "</szFilePath></PreviewScreen>\n"
        << "    <SeekSlider>\n      <szChannel>" << kChannel << "</szChannel><szFilledChannel>"
        << kFilledChannel << "</szFilledChannel>\n      <szThumb>" << kThumb
        << "</szThumb><szPressedThumb>" << kPressedThumb << "</szPressedThumb>\n    </SeekSlider>\n"
        << "    <!-- Colours for the plain controls drawn over this skin (decimal 0x00BBGGRR,\n"
        << "         like CtlBkColor): list and box background and text, selection, push\n"
        << "         buttons, and the skin's muted text. -->\n"
        << "    <Palette>\n"
        << "      <Base>" << ColourValue(c.base) << "</Base><Text>" << ColourValue(c.baseText)
        << "</Text>\n"
        << "      <Highlight>" << ColourValue(c.highlight) << "</Highlight><HighlightedText>"
        << ColourValue(c.highlightText) << "</HighlightedText>\n"
        << "      <Button>" << ColourValue(c.plainButton) << "</Button><ButtonText>"
        << ColourValue(c.plainButtonText) << "</ButtonText>\n"
        << "      <Window>" << ColourValue(c.bodyTop) << "</Window><WindowText>"
        << ColourValue(c.text) << "</WindowText><MutedText>" << ColourValue(c.mutedText)
        << "</MutedText>\n"
        << "    </Palette>\n"
        << "  </MainDlgSetting>\n</AppSetting>\n";
    return text;
}

}  // namespace

// Creates the folder with any missing parents, then saves every picture before the XML. Each Save
// call comes before `&& ok`, so it still runs after an earlier failure; swapping the operands
// would short-circuit and skip the remaining pictures. The background is painted once and handed
// to every painter that takes it.
bool WriteSkin(const SkinDesign& skin, const QString& folder) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "skinpainter: cannot make %s\n", qPrintable(folder));
        return false;
    }
    const QDir dir(folder);
    const QImage background = PaintBackground(skin);
    bool ok = Save(background, dir.filePath(kBackground));
    for (const ButtonDesign& b : skin.layout.buttons)
        ok = Save(PaintButtonStrip(skin.palette, b, background), dir.filePath(b.file)) && ok;
    ok = Save(PaintIcon(skin, background), dir.filePath(kIcon)) && ok;
    ok = Save(PaintSliderChannel(skin, background, false), dir.filePath(kChannel)) && ok;
    ok = Save(PaintSliderChannel(skin, background, true), dir.filePath(kFilledChannel)) && ok;
    ok = Save(PaintSliderThumb(skin, background, false), dir.filePath(kThumb)) && ok;
    ok = Save(PaintSliderThumb(skin, background, true), dir.filePath(kPressedThumb)) && ok;
    ok = Save(PaintIdleScreen(skin), dir.filePath(kIdleScreen)) && ok;
    // The XML is written last with Truncate, so an older file is replaced whole. A failure to open
    // or write it returns false at once; otherwise the result is false only if some picture failed
    // to save.
    QFile file(dir.filePath("SkinSetting.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(SettingText(skin).toUtf8()) < 0) {
        std::fprintf(stderr, "skinpainter: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return ok;
}

namespace {

// Turns every pixel whose RGB is exactly magenta (0xFF00FF, with alpha masked off) fully
// transparent, so the window shows through the strips and thumb drawn over it. The match is exact,
// so a near-magenta pixel stays opaque.
QImage Keyed(const QImage& image) {
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if ((keyed.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) keyed.setPixel(x, y, 0);
    return keyed;
}

// The plain controls as a themed window might draw them, only to judge the
// layout; `rowDrop` moves the rows down as a skin switch leaves them.
void MockPlainControls(QPainter& p, const SkinDesign& skin, bool rowDrop) {
    const SkinPalette& c = skin.palette;
    // A copy of the layout, so shifting the rows below leaves the skin untouched.
    SkinLayout l = skin.layout;
    // With rowDrop, the picker and Settings move down kProfileRowShift and the output box, Browse
    // and Open move down kOutputRowShift, which matches the placements that WindowPlacements
    // writes.
    if (rowDrop) {
        for (QRect* r : {&l.picker, &l.settings}) r->translate(0, kProfileRowShift);
        for (QRect* r : {&l.outputBox, &l.browse, &l.open}) r->translate(0, kOutputRowShift);
    }
    // save and restore keep the antialiasing hint and the font from leaking into the window texts
    // that Composite draws afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(WindowLabelFont(false));
    // A button is a raised face whose top colour is Mix of plainButton and white with weight 0.05
    // on a dark skin and 0.6 otherwise; any other control is a sunken well in the base colour.
    // Text is inset 8 pixels on each side, centred on buttons and left-aligned in boxes.
    auto box = [&](const QRect& r, const QString& text, bool button) {
        if (button)
            PaintRaised(p, r, Mix(c.plainButton, Qt::white, c.dark ? 0.05 : 0.6), c.plainButton,
                        c.buttonBorder, c.buttonHighlight);
        else
            PaintSunken(p, r, c.base, c.wellBorder, c.wellShadow, c.wellEdgeLight);
        p.setPen(button ? c.plainButtonText : c.baseText);
        p.drawText(r.adjusted(8, 0, -8, 0),
                   (button ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, text);
    };
    // These sample texts only show whether the controls' content fits; the row labels are drawn
    // separately by Composite.
    box(l.picker, "MP3 - Standard Quality (128 kbps)", false);
    box(l.settings, "Settings", true);
    box(l.browse, "Browse...", true);
    box(l.open, "Open", true);
    box(l.outputBox, "/home/user/Documents/Quillon Audio Outputs/", false);
    p.restore();
}

// Skips an empty rectangle, which is what LabelRect returns for a folded label, so a caption skin
// shows no label over its painted heading. Text is drawn on one line, left-aligned and vertically
// centred.
void WindowText(QPainter& p, const QRect& rect, const QString& text, bool bold,
                const QColor& colour) {
    if (rect.isEmpty()) return;  // a folded label paints nothing
    p.setFont(WindowLabelFont(bold));
    p.setPen(colour);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// The window at rest as the program shows it: at start-up, or (rowDrop) after a
// switch to this skin, which leaves the rows 10 and 5 pixels lower.
QImage Composite(const SkinDesign& skin, const QDir& in, bool rowDrop) {
    // Rebuilds the window at rest from the files in `in` in a fixed order: background, visible
    // buttons, icon, slider, preview screen, plain controls, then texts. Each later layer covers
    // the earlier ones.
    const SkinLayout& l = skin.layout;
    // Converting to premultiplied ARGB gives QPainter a format it can draw into, whatever format
    // the BMP loads as.
    QImage window(in.filePath(kBackground));
    window = window.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&window);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const ButtonDesign& b : l.buttons) {
        if (b.hidden) continue;
        // Each strip is cut to its first quarter of width, which is the frame shown at rest; a
        // strip 400 pixels wide gives a 100-pixel frame. That frame is then keyed on magenta.
        const QImage strip(in.filePath(b.file));
        p.drawImage(b.rect.topLeft(), Keyed(strip.copy(0, 0, strip.width() / 4, strip.height())));
    }
    p.drawImage(l.icon.topLeft(), QImage(in.filePath(kIcon)));
    // The slider a third of the way along.
    const QImage channel(in.filePath(kChannel));
    const QImage filled(in.filePath(kFilledChannel));
    const QImage thumb(in.filePath(kThumb));
    // The thumb's centre sits a third of the way along its travel, which is the channel width
    // minus the thumb width. With a 300-pixel channel and a 12-pixel thumb this gives 6 + 288 / 3
    // = 102.
    const int thumbCentre = kThumbSize / 2 + (channel.width() - kThumbSize) / 3;
    p.drawImage(l.seekSlider.topLeft(), channel);
    // The filled channel is copied only up to thumbCentre, so the fill ends under the middle of
    // the thumb.
    p.drawImage(l.seekSlider.topLeft(), filled.copy(0, 0, thumbCentre, filled.height()));
    // The thumb's left edge is its centre minus half its size; the thumb is keyed so its magenta
    // corners show the channel behind.
    p.drawImage(l.seekSlider.topLeft() + QPoint(thumbCentre - kThumbSize / 2, 0), Keyed(thumb));
    p.save();
    // The idle picture is 2 pixels wider and taller than the screen. Drawn one pixel up and to the
    // left and clipped to kPreviewScreen, it appears centred with one pixel cut from each side.
    p.setClipRect(kPreviewScreen);
    p.drawImage(kPreviewScreen.topLeft() - QPoint(1, 1), QImage(in.filePath(kIdleScreen)));
    p.restore();
    // The plain controls go over the pictures and under the window's texts.
    MockPlainControls(p, skin, rowDrop);
    // The window's own texts, in the face, size and colours it paints them.
    WindowText(p, QRect(kTitleLeft, kTitleTop, l.title.width(), l.title.height()),
               "Quillon Audio Converter", true, QColor(250, 250, 250));
    // The labels and the time share this near-black, while the title above is bold near-white.
    const QColor labelColour(20, 20, 20);
    // Label rectangles move with their rows only in the switched preview, matching
    // MockPlainControls.
    const int profileDrop = rowDrop ? kProfileRowShift : 0;
    const int outputDrop = rowDrop ? kOutputRowShift : 0;
    WindowText(p, LabelRect(skin, l.profileLabel).translated(0, profileDrop), "Profile", false,
               labelColour);
    WindowText(p, LabelRect(skin, l.outputLabel).translated(0, outputDrop), "Output", false,
               labelColour);
    // The time label is not shifted because it belongs to neither row.
    WindowText(p, TimeLabelRect(skin), "00:00:00 / 00:00:00", false, labelColour);
    // end() finishes all painting before the image is returned.
    p.end();
    return window;
}

}  // namespace

// Reads the pictures WriteSkin saved in skinFolder and writes three PNGs named after skin.name. ok
// turns false if any save fails, and each later save still runs.
bool WriteSkinPreview(const SkinDesign& skin, const QString& skinFolder, const QString& folder) {
    QDir().mkpath(folder);
    const QDir in(skinFolder);
    const SkinLayout& l = skin.layout;
    bool ok = Composite(skin, in, false).save(QDir(folder).filePath(skin.name + "-window.png"));
    ok = Composite(skin, in, true).save(QDir(folder).filePath(skin.name + "-switched.png")) && ok;

    // Every strip, twice as large, on the body colour, one under the other.
    const int scale = 2;
    // Works out the sheet size: each strip is scaled 2x, the width fits the widest strip (four
    // frames of the button's width plus 16 pixels of side margins), and the height stacks every
    // strip plus 8 pixels below each after an 8-pixel top margin. For example, two 30-pixel-high
    // buttons give 8 + 68 + 68 = 144.
    int width = 0;
    int height = 8;
    for (const ButtonDesign& b : l.buttons) {
        width = std::max(width, b.rect.width() * 4 * scale + 16);
        height += b.rect.height() * scale + 8;
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    // Filled with bodyTop, so the strips appear on the colour they sit on in the window.
    sheet.fill(skin.palette.bodyTop);
    QPainter s(&sheet);
    int y = 8;
    // The step below uses the heights of the strip files read back, while the sheet was sized from
    // the layout's rectangles; the two agree when each strip is four frames of its button's size.
    for (const ButtonDesign& b : l.buttons) {
        const QImage strip(in.filePath(b.file));
        // scaled uses Qt's default fast transformation, so each pixel becomes a sharp 2x2 block.
        s.drawImage(QPoint(8, y), strip.scaled(strip.size() * scale));
        y += strip.height() * scale + 8;
    }
    s.end();
    ok = sheet.save(QDir(folder).filePath(skin.name + "-strips.png")) && ok;
    return ok;
}
