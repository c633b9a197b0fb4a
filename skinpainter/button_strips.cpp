/*
 * Paints the four state pictures of one skin button side by side into a single strip. For each
 * state, PaintButtonStrip copies the background under button.rect. PaintBody then draws the face
 * and returns the glyph and text colours, PaintContent draws glyph and label in them, and the
 * frame is cut to the area path before it lands at x = state × width.
 */
#include "skinpainter/button_strips.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "skinpainter/glyphs.h"
#include "skinpainter/paint_kit.h"

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

QColor WithAlpha(QColor colour, qreal alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

struct Content {
    QColor glyph;
    QColor text;
};

QFont LabelFont(const ButtonDesign& button) {
    switch (button.look) {
        case ButtonLook::Primary:
            return PictureFont(17, true);
        case ButtonLook::Outline:
            return PictureFont(11, false);
        default:
            return PictureFont(12, true);
    }
}

// The body of the button for one state; returns the colours of its content.
Content PaintBody(QPainter& p, const SkinPalette& c, const ButtonDesign& b, const QRect& r,
                  ButtonState state, const QColor& behind) {
    const bool dark = c.dark;
    switch (b.look) {
        case ButtonLook::Raised: {
            // A Stop glyph takes the stop colour even on an accent button; the text stays
            // buttonText in every state.
            QColor glyph = b.glyph == Glyph::Stop ? c.stop
                           : b.accentGlyph        ? c.accentGlyph
                                                  : c.buttonText;
            if (state == ButtonState::Normal) {
                PaintRaised(p, r, c.buttonTop, c.buttonBottom, c.buttonBorder, c.buttonHighlight);
            } else if (state == ButtonState::Hover) {
                const qreal lift = dark ? 0.07 : 0.75;
                PaintRaised(p, r, Mix(c.buttonTop, kWhite, lift), Mix(c.buttonBottom, kWhite, lift),
                            Mix(c.buttonBorder, c.accentBottom, dark ? 0.0 : 0.45),
                            Mix(c.buttonHighlight, kWhite, dark ? 0.1 : 0));
            } else if (state == ButtonState::Pressed) {
                const qreal sink = dark ? 0.25 : 0.07;
                PaintPressed(p, r, Mix(c.buttonTop, kBlack, sink),
                             Mix(c.buttonBottom, kBlack, sink), c.buttonBorder, kBlack);
            } else {
                // Any state not matched above, Disabled among them, gets an unshaded face: top,
                // bottom and highlight share one colour mixed from buttonBottom and the colour
                // behind.
                const QColor flat = Mix(c.buttonBottom, behind, 0.5);
                PaintRaised(p, r, flat, flat, Mix(c.buttonBorder, behind, 0.45), flat);
            }
            return {glyph, c.buttonText};
        }
        case ButtonLook::Primary: {
            if (state == ButtonState::Normal) {
                PaintRaised(p, r, c.accentTop, c.accentBottom, c.accentBorder, c.accentHighlight);
            } else if (state == ButtonState::Hover) {
                PaintRaised(p, r, Mix(c.accentTop, kWhite, 0.12), Mix(c.accentBottom, kWhite, 0.12),
                            c.accentBorder, Mix(c.accentHighlight, kWhite, 0.2));
            } else if (state == ButtonState::Pressed) {
                PaintPressed(p, r, Mix(c.accentTop, kBlack, 0.14),
                             Mix(c.accentBottom, kBlack, 0.14), c.accentBorder, kBlack);
            } else {
                // The same flat face as Raised, mixed from the accent colours; glyph and text both
                // stay accentText.
                const QColor flat = Mix(c.accentBottom, behind, 0.62);
                PaintRaised(p, r, flat, flat, Mix(c.accentBorder, behind, 0.6), flat);
            }
            return {c.accentText, c.accentText};
        }
        case ButtonLook::Flat:
        case ButtonLook::FlatClose:
        case ButtonLook::Outline: {
            // save and restore keep the antialiasing, pen and brush set here from reaching
            // PaintContent, which draws with this painter next.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            const bool close = b.look == ButtonLook::FlatClose;
            // Only Hover and Pressed fill the area. Otherwise, with no brush and no pen, drawPath
            // paints nothing and the copied background shows. FlatClose fills with the stop
            // colour, not a white or black wash.
            if (state == ButtonState::Hover)
                p.setBrush(close ? c.stop : WithAlpha(kWhite, 0.11));
            else if (state == ButtonState::Pressed)
                p.setBrush(close ? Mix(c.stop, kBlack, 0.22) : WithAlpha(kBlack, 0.32));
            else
                p.setBrush(Qt::NoBrush);
            p.drawPath(AreaPath(r));
            if (b.look == ButtonLook::Outline) {
                p.setBrush(Qt::NoBrush);
                // The outline is 0.30 on hover, 0.17 otherwise, and 0.08 when disabled.
                const qreal edge = state == ButtonState::Hover ? 0.30 : 0.17;
                p.setPen(QPen(WithAlpha(kWhite, state == ButtonState::Disabled ? 0.08 : edge), 1));
                p.drawPath(OutlinePath(r));
            }
            p.restore();
            const bool lit = state == ButtonState::Hover || state == ButtonState::Pressed;
            const QColor ink = lit ? c.bandGlyphHover : c.bandGlyph;
            // A FlatClose glyph never takes accentHighlight, so it always uses the label's ink.
            return {b.accentGlyph && !close ? c.accentHighlight : ink, ink};
        }
    }
    return {};
}

void PaintContent(QPainter& p, const ButtonDesign& b, const QRect& r, const Content& content,
                  int dy) {
    const QPoint centre(r.left() + r.width() / 2, r.top() + r.height() / 2 + dy);
    if (b.label.isEmpty()) {
        DrawGlyph(p, b.glyph, centre, content.glyph);
        return;
    }
    const QFont font = LabelFont(b);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(b.label);
    const bool glyphAfter = b.look == ButtonLook::Primary;
    const int gap = glyphAfter ? 12 : 8;
    // Glyph, gap and label are centred as one group. A Primary label 60 px wide in a 120 px button
    // gives group = kGlyphBox + 72 and left = r.left() + (48 − kGlyphBox) / 2. The text starts at
    // left, and the glyph centre sits at left + 72 + kGlyphBox / 2.
    const int group = kGlyphBox + gap + textWidth;
    const int left = r.left() + (r.width() - group) / 2;
    const int glyphX = glyphAfter ? left + textWidth + gap + kGlyphBox / 2 : left + kGlyphBox / 2;
    const int textX = glyphAfter ? left : left + kGlyphBox + gap;
    DrawGlyph(p, b.glyph, QPoint(glyphX, centre.y()), content.glyph);
    p.save();
    p.setFont(font);
    p.setPen(content.text);
    // Centre the capitals, not the whole line box, on the glyph's centre.
    const int baseline = centre.y() + (metrics.capHeight() + 1) / 2;
    p.drawText(QPoint(textX, baseline), b.label);
    p.restore();
}

}  // namespace

QImage PaintButtonStrip(const SkinPalette& palette, const ButtonDesign& button,
                        const QImage& background) {
    const QSize size = button.rect.size();
    QImage strip(size.width() * 4, size.height(), QImage::Format_RGB32);
    QPainter stripPainter(&strip);
    // The colour just above the button, what it sits on, for the disabled look.
    const QPoint above(button.rect.center().x(), std::max(0, button.rect.top() - 2));
    const QColor behind = background.pixelColor(above);
    for (int state = 0; state < 4; ++state) {
        // A fresh copy for each state keeps states from painting over each other; premultiplied
        // ARGB lets the translucent fills blend.
        QImage frame =
            background.copy(button.rect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRect r(QPoint(0, 0), size);
        {
            QPainter p(&frame);
            p.setRenderHint(QPainter::TextAntialiasing);
            const auto s = static_cast<ButtonState>(state);
            const Content content = PaintBody(p, palette, button, r, s, behind);
            // Opacity is set after the body, so only glyph and label fade to 40%.
            if (s == ButtonState::Disabled) p.setOpacity(0.4);
            // Pressed content drops 1 px.
            PaintContent(p, button, r, content, s == ButtonState::Pressed ? 1 : 0);
        }
        CutToShape(frame, AreaPath(r));
        stripPainter.drawImage(state * size.width(), 0, frame);
    }
    return strip;
}
