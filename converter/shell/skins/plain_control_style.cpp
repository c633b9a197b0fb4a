/*
 * Colours the plain controls so they sit on the skin. StylePlainControls chains the steps:
 * PlainControlSurface averages the background pixels in a thin band around those controls,
 * ColoursForSurface turns that average into a light or dark colour set, ColoursFromSkin lets the
 * skin's palette replace single colours, and PlainControlStyleSheet turns the result into one
 * style sheet given to each control.
 */
#include "converter/shell/skins/plain_control_style.h"

#include <QLineEdit>
#include <QPushButton>

#include "converter/shell/skins/skin_extras.h"
#include "converter/shell/window/control_ids.h"
#include "converter/shell/window/main_controls.h"
#include "converter/skin/bitmap_ex.h"

namespace {

// The sampling loop and the styling loop both walk these ids, and each skips an id that has no
// control.
constexpr int kPlainIds[] = {ControlId::kSettings, ControlId::kBrowse, ControlId::kOpen,
                             ControlId::kOutputEdit};

// Its lightness is (236+232)/2 = 234, which is at least 128, so this colour always takes the light
// branch of ColoursForSurface.
const QColor kNeutralSurface(232, 233, 236);

QString Css(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

bool IsLight(const QColor& colour) {
    return colour.lightness() >= 128;
}

}  // namespace

QColor PlainControlSurface(const CMainControls& controls, const CBitmapEx& background) {
    if (background.IsNull()) return kNeutralSurface;
    const QImage& image = background.Image();
    long long red = 0, green = 0, blue = 0, count = 0;
    for (int id : kPlainIds) {
        const QWidget* control = controls.Find(id);
        if (control == nullptr) continue;
        // The band just around the control: what the eye sees next to it.
        const QRect area = control->geometry();
        // Grows the rect by 3 on every side and clips it to the image so pixel() stays in range;
        // the control's geometry is in its parent's coordinates and is used as image coordinates.
        // A 100x20 control fully inside the image gives 106x26 = 2756 pixels, less its own 2000,
        // so 756 are sampled.
        const QRect around = area.adjusted(-3, -3, 3, 3) & image.rect();
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (area.contains(x, y)) continue;
                const QRgb pixel = image.pixel(x, y);
                // Pixels that equal kSkinKeyColor in their RGB bits, whatever their alpha, are
                // left out of the average.
                if ((pixel & 0xFFFFFF) == (kSkinKeyColor & 0xFFFFFF)) continue;
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
                ++count;
            }
        }
    }
    // No control was found, or every band pixel was clipped away or key-coloured.
    if (count == 0) return kNeutralSurface;
    return QColor(int(red / count), int(green / count), int(blue / count));
}

PlainColours ColoursForSurface(const QColor& surface) {
    const bool light = IsLight(surface);
    PlainColours colours;
    // Qt's lighter(108) raises the HSV value by 8%; dark surfaces get 40% so the buttons stand off
    // them.
    colours.button = light ? surface.lighter(108) : surface.lighter(140);
    colours.buttonText = light ? QColor(20, 20, 20) : QColor(240, 240, 240);
    colours.base = light ? QColor(255, 255, 255) : surface.darker(140);
    colours.text = colours.buttonText;
    colours.highlight = light ? QColor(46, 110, 200) : QColor(90, 150, 230);
    colours.highlightedText = QColor(255, 255, 255);
    colours.border = light ? surface.darker(135) : surface.lighter(190);
    colours.disabledText = light ? QColor(150, 150, 150) : QColor(120, 120, 120);
    return colours;
}

PlainColours ColoursFromSkin(const SkinExtras& extras, const PlainColours& fallback) {
    PlainColours colours = fallback;
    if (!extras.hasPalette) return colours;
    const QPalette& palette = extras.palette;
    auto take = [&palette](QPalette::ColorRole role, QColor& colour) {
        // Only roles the skin set explicitly count. LoadSkinExtras sets them for all groups,
        // Active included, so unset roles keep the fallback rather than QPalette's defaults.
        if (palette.isBrushSet(QPalette::Active, role))
            colour = palette.color(QPalette::Active, role);
    };
    take(QPalette::Button, colours.button);
    take(QPalette::ButtonText, colours.buttonText);
    take(QPalette::Base, colours.base);
    take(QPalette::Text, colours.text);
    take(QPalette::Highlight, colours.highlight);
    take(QPalette::HighlightedText, colours.highlightedText);
    // The skin's MutedText is stored in PlaceholderText and serves as the disabled text colour
    // here.
    take(QPalette::PlaceholderText, colours.disabledText);
    // The border follows a skin button colour; without one it keeps the rim that ColoursForSurface
    // derived from the background.
    if (palette.isBrushSet(QPalette::Active, QPalette::Button)) {
        colours.border =
            IsLight(colours.button) ? colours.button.darker(130) : colours.button.lighter(170);
    }
    return colours;
}

QString PlainControlStyleSheet(const PlainColours& c) {
    // Raised buttons: a light top edge fading into the face; pressed ones sink and
    // their text moves down a pixel. The edit box is sunken: its own fill, a rim.
    const QColor top = IsLight(c.button) ? c.button.lighter(106) : c.button.lighter(118);
    // On dark buttons the face itself is the gradient's bottom, and the top is the face brightened
    // by 18%.
    const QColor bottom = IsLight(c.button) ? c.button.darker(104) : c.button;
    const QColor hoverTop = top.lighter(104);
    const QColor hoverBottom = bottom.lighter(104);
    const QColor pressed = c.button.darker(112);
    // The first arg call fills %1 to %9, and the second fills %10 to %12, the lowest markers left.
    // %7, the highlight, serves as the hover border, the focus rim and the selection background.
    return QStringLiteral(
               "QPushButton { font-family: Verdana; font-size: 11px; color: %1;"
               " border: 1px solid %2; border-radius: 5px; padding: 0px 3px;"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4); }"
               "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 %5, stop:1 %6); border-color: %7; }"
               "QPushButton:pressed { background: %8; padding-top: 2px; }"
               "QPushButton:disabled { color: %9; }"
               "QPushButton:focus { border-color: %7; }"
               "QLineEdit { font-family: Verdana; font-size: 11px; color: %10; background: %11;"
               " border: 1px solid %2; border-radius: 5px; padding: 0px 6px;"
               " selection-background-color: %7; selection-color: %12; }"
               "QLineEdit:focus { border-color: %7; }"
               "QLineEdit:disabled { color: %9; }")
        .arg(Css(c.buttonText), Css(c.border), Css(top), Css(bottom), Css(hoverTop),
             Css(hoverBottom), Css(c.highlight), Css(pressed), Css(c.disabledText))
        .arg(Css(c.text), Css(c.base), Css(c.highlightedText));
}

void StylePlainControls(const CMainControls& controls, const CBitmapEx& background,
                        const SkinExtras& extras) {
    // Order matters: the background sets the fallback colours, and the skin's palette overrides
    // them one colour at a time.
    const PlainColours colours =
        ColoursFromSkin(extras, ColoursForSurface(PlainControlSurface(controls, background)));
    const QString sheet = PlainControlStyleSheet(colours);
    for (int id : kPlainIds) {
        if (QWidget* control = controls.Find(id)) control->setStyleSheet(sheet);
    }
}
