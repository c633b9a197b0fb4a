#include "skinpainter/skin_pictures.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include "skinpainter/glyphs.h"
#include "skinpainter/paint_kit.h"

namespace {

const QString kTimeSample = "00:00:00 / 00:00:00";

QLinearGradient Vertical(int top, int bottom, const QColor& a, const QColor& b) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, a);
    gradient.setColorAt(1, b);
    return gradient;
}

void PaintWindow(QPainter& p, const SkinPalette& c, int bandHeight) {
    const QRect window(0, 0, kWindowWidth, kWindowHeight);
    // The window is cut to a rounded rectangle with 4 x 4 corners; what lies
    // outside that outline is painted in the edge colour, so no light pixel can
    // show at a corner whichever way the cut rounds.
    p.fillRect(window, c.windowEdge);
    const QPainterPath inside = AreaPath(window, 2);
    p.save();
    p.setClipPath(inside);
    p.fillRect(QRect(0, bandHeight, kWindowWidth, kWindowHeight - bandHeight),
               Vertical(bandHeight, kWindowHeight, c.bodyTop, c.bodyBottom));
    p.fillRect(QRect(0, 0, kWindowWidth, bandHeight),
               Vertical(0, bandHeight, c.bandTop, c.bandBottom));
    p.fillRect(QRect(1, 1, kWindowWidth - 2, 1), c.bandHighlight);
    p.fillRect(QRect(0, bandHeight - 1, kWindowWidth, 1), c.bandLine);
    // The body's own highlight under the band, where light falls on it.
    p.fillRect(QRect(0, bandHeight, kWindowWidth, 1),
               Mix(c.bodyTop, Qt::white, c.dark ? 0.06 : 0.5));
    p.restore();
    p.setPen(QPen(c.windowEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(OutlinePath(window, 2));
    // Each corner as whole pixels: the three outside the cut and the one on the
    // bend all in the edge colour.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const int right = kWindowWidth - 1;
    const int bottom = kWindowHeight - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        const int dx = corner.x() == 0 ? 1 : -1;
        const int dy = corner.y() == 0 ? 1 : -1;
        for (const QPoint offset : {QPoint(0, 0), QPoint(dx, 0), QPoint(0, dy), QPoint(dx, dy)})
            p.fillRect(QRect(corner + offset, QSize(1, 1)), c.windowEdge);
    }
    p.restore();
}

void PaintEmptyList(QPainter& p, const SkinDesign& skin) {
    const SkinPalette& c = skin.palette;
    const QRect well = skin.layout.taskWell;
    const QColor ink = Mix(c.wellFill, c.mutedText, 0.75);
    const int middle = well.top() + well.height() / 2;
    DrawDropTray(p, QPoint(well.left() + well.width() / 2, middle - 28), ink);
    p.save();
    p.setPen(c.mutedText);
    p.setFont(PictureFont(13, true));
    p.drawText(QRect(well.left(), middle + 2, well.width(), 20),
               Qt::AlignHCenter | Qt::AlignVCenter, "Drop audio or video files here");
    p.setPen(Mix(c.mutedText, c.wellFill, 0.25));
    p.setFont(PictureFont(11, false));
    p.drawText(QRect(well.left(), middle + 24, well.width(), 16),
               Qt::AlignHCenter | Qt::AlignVCenter, "or click Add Files to choose them");
    p.restore();
}

void PaintHeading(QPainter& p, const SkinPalette& c, const QRect& rect, const QString& text) {
    if (text.isEmpty()) return;
    QFont font = PictureFont(11, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.save();
    p.setFont(font);
    p.setPen(c.mutedText);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignBottom, text);
    p.restore();
}

}  // namespace

QFont WindowLabelFont(bool bold) {
    QFont font("Verdana");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

namespace {

// A rectangle for a left-aligned text that puts the text in the middle of `bed`,
// with some slack on the right so a slightly wider face does not clip it.
QRect CentredText(const QRect& bed, const QString& text) {
    const int width = QFontMetrics(WindowLabelFont(false)).horizontalAdvance(text);
    return QRect(bed.left() + (bed.width() - width) / 2, bed.top(), width + 6, bed.height());
}

}  // namespace

QRect LabelRect(const SkinDesign& skin, const QRect& bed) {
    // A folded label: no size, so it paints nothing.
    return skin.layout.labelBed == LabelBed::Plain ? bed : QRect(bed.topLeft(), QSize(0, 0));
}

QRect TimeLabelRect(const SkinDesign& skin) {
    // Inside the plate's border.
    return CentredText(skin.layout.timePlate, kTimeSample).adjusted(0, 2, 0, -2);
}

QRect TaskListRect(const SkinDesign& skin) {
    return skin.layout.taskWell.adjusted(2, 2, -2, -2);
}

QImage PaintBackground(const SkinDesign& skin) {
    const SkinPalette& c = skin.palette;
    const SkinLayout& l = skin.layout;
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintWindow(p, c, l.bandHeight);

    if (!l.card.isEmpty())
        PaintRaised(p, l.card, c.cardTop, c.cardBottom, c.cardBorder, c.cardHighlight);
    PaintSunken(p, l.taskWell, c.wellFill, c.wellBorder, c.wellShadow, c.wellEdgeLight);
    PaintEmptyList(p, skin);

    // The bezel of the preview screen; the player's picture fills its inside.
    const QRect bezel = kPreviewScreen.adjusted(-4, -4, 4, 4);
    PaintSunken(p, bezel, c.screenBottom, c.wellBorder, c.wellShadow, c.wellEdgeLight);

    PaintSunken(p, l.timePlate, c.plateBottom, c.plateBorder, c.wellShadow, c.wellEdgeLight);
    // The output box and the rows' plain controls draw their own frames: after a
    // skin switch the window places the rows lower than at start-up (it moves
    // them up only once), so nothing drawn here may depend on where they sit.
    if (l.labelBed == LabelBed::Caption) {
        PaintHeading(p, c, l.profileLabel, "PROFILE");
        PaintHeading(p, c, l.outputLabel, "OUTPUT FOLDER");
    }
    PaintHeading(p, c, l.previewHeadingRect, l.previewHeading);
    PaintHeading(p, c, l.listHeadingRect, l.listHeading);
    return image;
}

QImage PaintIcon(const SkinDesign& skin, const QImage& background) {
    const SkinPalette& c = skin.palette;
    const QRect at = skin.layout.icon;
    QImage image = background.copy(at);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect square(0, 0, at.width(), at.height());
    PaintRaised(p, square, c.accentTop, c.accentBottom, c.accentBorder, c.accentHighlight);
    // A sound wave of three bars, 2 pixels wide, on whole pixels around the
    // square's centre.
    static const int kBars[3][2] = {{-4, 3}, {0, 6}, {4, 4}};  // x from the centre, half height
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    const int cx = at.width() / 2;
    const int cy = at.height() / 2;
    for (const auto& bar : kBars)
        p.drawLine(QPointF(cx + bar[0], cy - bar[1]), QPointF(cx + bar[0], cy + bar[1]));
    return image;
}

QImage PaintSliderChannel(const SkinDesign& skin, const QImage& background, bool filled) {
    const SkinPalette& c = skin.palette;
    const QRect at(skin.layout.seekSlider.topLeft(), QSize(skin.layout.sliderWidth, kSliderHeight));
    QImage image = background.copy(at);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect groove(0, 4, at.width(), 4);
    QPainterPath path;
    path.addRoundedRect(QRectF(groove).adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    if (filled) {
        p.fillPath(path, Vertical(groove.top(), groove.bottom() + 1, c.accentTop, c.accentBottom));
        p.strokePath(path, QPen(c.accentBorder, 1));
    } else {
        p.fillPath(path, c.grooveFill);
        p.strokePath(path, QPen(c.grooveBorder, 1));
    }
    // Light catching the groove's lower lip.
    p.fillRect(QRect(2, groove.bottom() + 1, at.width() - 4, 1), c.wellEdgeLight);
    return image;
}

QImage PaintSliderThumb(const SkinDesign& skin, const QImage& background, bool pressed) {
    const SkinPalette& c = skin.palette;
    const QPoint behindAt(skin.layout.seekSlider.left() + skin.layout.sliderWidth / 2,
                          skin.layout.seekSlider.top() + 1);
    QImage image(kThumbSize, kThumbSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(background.pixelColor(behindAt));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(0.5, 0.5, kThumbSize - 1, kThumbSize - 1));
    const QColor top = pressed ? Mix(c.thumbTop, Qt::black, 0.06) : c.thumbTop;
    const QColor bottom = pressed ? Mix(c.thumbBottom, Qt::black, 0.08) : c.thumbBottom;
    p.fillPath(disc, Vertical(0, kThumbSize, pressed ? bottom : top, pressed ? top : bottom));
    p.strokePath(disc, QPen(pressed ? c.accentBorder : c.thumbBorder, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(c.accentBottom);
    p.drawEllipse(QPointF(kThumbSize / 2.0, kThumbSize / 2.0), pressed ? 2.5 : 2.0,
                  pressed ? 2.5 : 2.0);
    p.end();
    QPainterPath shape;
    shape.addEllipse(QRectF(0, 0, kThumbSize, kThumbSize));
    CutToShape(image, shape);
    return image;
}

QImage PaintIdleScreen(const SkinDesign& skin) {
    const SkinPalette& c = skin.palette;
    QImage image(kIdlePictureWidth, kIdlePictureHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(image.rect(), Vertical(0, kIdlePictureHeight, c.screenTop, c.screenBottom));
    // A faint glow behind the mark, brightest at its centre.
    const QPoint centre(kIdlePictureWidth / 2, 92);
    QRadialGradient glow(centre, 110);
    glow.setColorAt(0, QColor(255, 255, 255, c.dark ? 10 : 14));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    DrawPlayRing(p, centre, 24, c.screenGlyph);
    p.setPen(c.screenText);
    p.setFont(PictureFont(12, true));
    p.drawText(QRect(0, 130, kIdlePictureWidth, 18), Qt::AlignHCenter | Qt::AlignVCenter,
               "Preview");
    p.setPen(Mix(c.screenText, c.screenBottom, 0.3));
    p.setFont(PictureFont(11, false));
    p.drawText(QRect(0, 150, kIdlePictureWidth, 16), Qt::AlignHCenter | Qt::AlignVCenter,
               "Select a task and press Play");
    return image;
}
