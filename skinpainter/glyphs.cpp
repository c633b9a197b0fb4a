/*
 * Draws the line glyphs and two larger pictures as anti-aliased paths around a centre point. Each
 * public function saves the painter, translates to the centre and sets a round-capped kStroke pen
 * with no brush, so every shape is written as offsets from (0, 0). The helpers below rely on that
 * setup and change pen and brush freely, because the closing restore gives the caller its own
 * state back.
 */
#include "skinpainter/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Round caps reach half a stroke past each end: a line from -6 to 6 covers -7 to 7, which is 14 of
// the box's 16 pixels.
QPen StrokePen(const QColor& colour) {
    return QPen(colour, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// The arc runs clockwise from the left, over the top of a 3.5-radius circle. The dot is filled
// with the pen off so its 1.25 radius does not grow by half a stroke.
void DrawQuestionMark(QPainter& p, const QColor& colour) {
    QPainterPath hook;
    hook.moveTo(-3.5, -3);
    hook.arcTo(QRectF(-3.5, -7, 7, 7), 180, -180);
    hook.cubicTo(3.5, -1, 0, -0.5, 0, 2);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(0, 6), 1.25, 1.25);
}

// Control points only `waist` from the centre pinch each star's sides inward. The large star
// (radius 6.5 at (-1.5, 1.5)) reaches x = -8 and y = 8, and the small one (radius 3 at (5, -5))
// reaches x = 8 and y = -8.
void DrawSparkle(QPainter& p, const QColor& colour) {
    auto star = [&](QPointF c, qreal r, qreal waist) {
        QPainterPath path;
        path.moveTo(c.x(), c.y() - r);
        path.quadTo(c.x() + waist, c.y() - waist, c.x() + r, c.y());
        path.quadTo(c.x() + waist, c.y() + waist, c.x(), c.y() + r);
        path.quadTo(c.x() - waist, c.y() + waist, c.x() - r, c.y());
        path.quadTo(c.x() - waist, c.y() - waist, c.x(), c.y() - r);
        p.drawPath(path);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    star(QPointF(-1.5, 1.5), 6.5, 1.2);
    star(QPointF(5, -5), 3, 0.6);
}

// The circle is stroked first. The right half is then filled with the pen off, so no line is drawn
// along the diameter that closeSubpath adds.
void DrawTheme(QPainter& p, const QColor& colour) {
    p.drawEllipse(QPointF(0, 0), 6, 6);
    QPainterPath half;
    half.moveTo(0, -6);
    half.arcTo(QRectF(-6, -6, 12, 12), 90, -180);
    half.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(half);
}

// The knobs keep the pen, so each is filled and ringed: radius 2 plus half a stroke gives 3.
void DrawSliders(QPainter& p, const QColor& colour) {
    Line(p, -6, -4, 6, -4);
    Line(p, -6, 4, 6, 4);
    p.setBrush(colour);
    p.drawEllipse(QPointF(-2, -4), 2, 2);
    p.drawEllipse(QPointF(3, 4), 2, 2);
}

}  // namespace

void DrawGlyph(QPainter& painter, Glyph glyph, QPoint centre, const QColor& colour) {
    QPainter& p = painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.setPen(StrokePen(colour));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case Glyph::None:
            break;
        case Glyph::Plus:
            Line(p, -6, 0, 6, 0);
            Line(p, 0, -6, 0, 6);
            break;
        case Glyph::Minus:
            Line(p, -6, 0, 6, 0);
            break;
        case Glyph::Play: {
            QPainterPath arrow;
            arrow.moveTo(-3.5, -6);
            arrow.lineTo(6, 0);
            arrow.lineTo(-3.5, 6);
            arrow.closeSubpath();
            p.setBrush(colour);
            p.drawPath(arrow);
            break;
        }
        // Play and Stop keep the pen while filling, so the stroke adds a pixel all round: this
        // 10-pixel square ends up 12 across.
        case Glyph::Stop:
            p.setBrush(colour);
            p.drawRoundedRect(QRectF(-5, -5, 10, 10), 1.5, 1.5);
            break;
        case Glyph::Help:
            DrawQuestionMark(p, colour);
            break;
        case Glyph::Theme:
            DrawTheme(p, colour);
            break;
        case Glyph::Sparkle:
            DrawSparkle(p, colour);
            break;
        case Glyph::Minimise:
            Line(p, -5, 1, 5, 1);
            break;
        case Glyph::Close:
            Line(p, -4.5, -4.5, 4.5, 4.5);
            Line(p, -4.5, 4.5, 4.5, -4.5);
            break;
        case Glyph::Disc:
            p.drawEllipse(QPointF(0, 0), 7, 7);
            p.drawEllipse(QPointF(0, 0), 2, 2);
            break;
        case Glyph::Sliders:
            DrawSliders(p, colour);
            break;
        case Glyph::ArrowRight:
            Line(p, -6, 0, 6, 0);
            Line(p, 1, -5, 6, 0);
            Line(p, 1, 5, 6, 0);
            break;
    }
    p.restore();
}

void DrawPlayRing(QPainter& painter, QPoint centre, int radius, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.setPen(StrokePen(colour));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    // The triangle scales with the ring. For example, radius 40 gives a = 16.8, so the triangle
    // spans x = -11.76 to 17.64 and y = ±16.8.
    const qreal a = radius * 0.42;
    QPainterPath arrow;
    arrow.moveTo(-a * 0.7, -a);
    arrow.lineTo(a * 1.05, 0);
    arrow.lineTo(-a * 0.7, a);
    arrow.closeSubpath();
    painter.setBrush(colour);
    painter.drawPath(arrow);
    painter.restore();
}

void DrawDropTray(QPainter& painter, QPoint centre, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.setPen(StrokePen(colour));
    painter.setBrush(Qt::NoBrush);
    Line(painter, 0, -18, 0, 4);
    Line(painter, -8, -4, 0, 4);
    Line(painter, 8, -4, 0, 4);
    // An open path that is only stroked: it runs down from (-20, 0), across y = 16 with rounded
    // corners, and up to (20, 0), leaving the top open for the arrow.
    QPainterPath tray;
    tray.moveTo(-20, 0);
    tray.lineTo(-20, 12);
    tray.quadTo(-20, 16, -16, 16);
    tray.lineTo(16, 16);
    tray.quadTo(20, 16, 20, 12);
    tray.lineTo(20, 0);
    painter.drawPath(tray);
    painter.restore();
}
