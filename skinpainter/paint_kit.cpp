/*
 * Implements the shared painting helpers. The three surface painters follow one order: fill the
 * exact AreaPath with anti-aliasing and no pen, add the highlight or shadow rows, then stroke the
 * half-pixel-inset OutlinePath with a 1-pixel border last, so the border sits over everything.
 * Each of them saves and restores the painter. CutToShape and Opaque prepare finished frames to be
 * written as bitmaps.
 */
#include "skinpainter/paint_kit.h"

#include <QLinearGradient>
#include <QPainter>

// Blends each channel linearly, alpha included: an amount of 0 gives a, 1 gives b, and 0.5 between
// black and white gives grey at 0.5.
QColor Mix(const QColor& a, const QColor& b, qreal amountOfB) {
    const qreal k = amountOfB;
    return QColor::fromRgbF(
        a.redF() * (1 - k) + b.redF() * k, a.greenF() * (1 - k) + b.greenF() * k,
        a.blueF() * (1 - k) + b.blueF() * k, a.alphaF() * (1 - k) + b.alphaF() * k);
}

QPainterPath OutlinePath(const QRect& rect, qreal radius) {
    QPainterPath path;
    // The rectangle is inset by half a pixel and the radius is cut by the same half, so the curve
    // stays concentric with AreaPath's: QRect(0, 0, 10, 10) becomes 0.5 to 9.5.
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    return path;
}

QPainterPath AreaPath(const QRect& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return path;
}

namespace {

QLinearGradient Vertical(const QRect& rect, const QColor& top, const QColor& bottom) {
    // QRect::bottom() is one pixel short of the edge, so the +1 spans every row: for top 56 and
    // height 36 the gradient runs from 56 to 92.
    QLinearGradient gradient(0, rect.top(), 0, rect.bottom() + 1);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// Lines of fading shadow along the top inside `clip`.
void TopShadow(QPainter& painter, const QPainterPath& clip, const QRect& rect, QColor shadow,
               const qreal (&alphas)[3]) {
    // The rows start one pixel below the top so the border keeps its own row, and the clip keeps
    // them out of the rounded corners.
    painter.save();
    painter.setClipPath(clip);
    for (int i = 0; i < 3; ++i) {
        shadow.setAlphaF(alphas[i]);
        painter.fillRect(QRect(rect.left(), rect.top() + 1 + i, rect.width(), 1), shadow);
    }
    painter.restore();
}

}  // namespace

void PaintRaised(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom,
                 const QColor& border, const QColor& highlight, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Vertical(rect, top, bottom));
    painter.drawPath(AreaPath(rect, radius));
    // The highlight: one pixel row just under the border, fading out at the
    // rounded ends.
    QLinearGradient shine(rect.left(), 0, rect.right() + 1, 0);
    QColor clear = highlight;
    clear.setAlphaF(0);
    // fade is the radius as a share of the width: radius 5 over 120 pixels is about 0.042, so the
    // highlight fades in and out over roughly the corners' 5 pixels.
    const qreal fade = radius / rect.width();
    shine.setColorAt(0, clear);
    shine.setColorAt(fade, highlight);
    shine.setColorAt(1 - fade, highlight);
    shine.setColorAt(1, clear);
    painter.fillRect(QRect(rect.left() + 1, rect.top() + 1, rect.width() - 2, 1), shine);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, 1));
    painter.drawPath(OutlinePath(rect, radius));
    painter.restore();
}

void PaintPressed(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom,
                  const QColor& border, const QColor& shadow, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Vertical(rect, bottom, top));
    const QPainterPath area = AreaPath(rect, radius);
    painter.drawPath(area);
    static const qreal kAlphas[3] = {0.22, 0.11, 0.05};
    TopShadow(painter, area, rect, shadow, kAlphas);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, 1));
    painter.drawPath(OutlinePath(rect, radius));
    painter.restore();
}

void PaintSunken(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& border,
                 const QColor& shadow, const QColor& edgeLight, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The light under the bottom edge first, so the well's own fill covers all
    // but its lowest row.
    painter.setPen(Qt::NoPen);
    painter.setBrush(edgeLight);
    painter.drawPath(AreaPath(rect.translated(0, 1), radius));
    const QPainterPath area = AreaPath(rect, radius);
    painter.setBrush(fill);
    painter.drawPath(area);
    // These rows are lighter than PaintPressed's 0.22, 0.11 and 0.05.
    static const qreal kAlphas[3] = {0.16, 0.08, 0.03};
    TopShadow(painter, area, rect, shadow, kAlphas);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, 1));
    painter.drawPath(OutlinePath(rect, radius));
    painter.restore();
}

QFont PictureFont(int pixelSize, bool bold) {
    QFont font("DejaVu Sans");
    // The style hint lets font matching fall back to a sans-serif face when the named family is
    // not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void CutToShape(QImage& frame, const QPainterPath& shape) {
    // Coverage is painted into a separate transparent image with anti-aliasing. Any pixel the
    // shape touches even partly has non-zero alpha and keeps its colour; only untouched pixels
    // turn to kKeyColor. The shape is given in the frame's own pixel coordinates.
    QImage coverage(frame.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, Qt::white);
    }
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qAlpha(coverage.pixel(x, y)) == 0) frame.setPixelColor(x, y, kKeyColor);
}

QImage Opaque(const QImage& image) {
    // Returns a new image; the source keeps its alpha channel.
    return image.convertToFormat(QImage::Format_RGB32);
}
