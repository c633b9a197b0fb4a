/*
 * Styles the main window's plain buttons and output box to match the skin. It averages the
 * background pixels in a narrow band around those controls, then derives a raised-button and
 * sunken-edit style sheet from that colour and sets it on each control found. The listed ids are
 * both the controls sampled and the controls styled.
 */
#include "converter/shell/plain_control_style.h"

#include <QLineEdit>
#include <QPushButton>

#include "converter/shell/control_ids.h"
#include "converter/shell/main_controls.h"
#include "converter/skin/bitmap_ex.h"

namespace {

constexpr int kPlainIds[] = {ControlId::kSettings, ControlId::kBrowse, ControlId::kOpen,
                             ControlId::kOutputEdit};

// Gives the "#rrggbb" form that a style sheet accepts.
QString Css(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

}  // namespace

QColor PlainControlSurface(const CMainControls& controls, const CBitmapEx& background) {
    // Without a background image, a fixed colour is used.
    if (background.IsNull()) return QColor(232, 233, 236);
    const QImage& image = background.Image();
    long long red = 0, green = 0, blue = 0, count = 0;
    for (int id : kPlainIds) {
        const QWidget* control = controls.Find(id);
        if (control == nullptr) continue;
        // The band just around the control: what the eye sees next to it.
        const QRect around = control->geometry().adjusted(-3, -3, 3, 3) & image.rect();
        // Every second pixel in each direction is sampled, skipping the control itself. An 80×24
        // control lying wholly in the image gives 43×15 = 645 points, of which 480 fall inside the
        // control, leaving 165.
        for (int y = around.top(); y <= around.bottom(); y += 2) {
            for (int x = around.left(); x <= around.right(); x += 2) {
                if (control->geometry().contains(x, y)) continue;
                const QRgb pixel = image.pixel(x, y);
                // Pixels whose RGB equals kSkinKeyColor's are left out of the average; the mask
                // makes the alpha byte play no part.
                if ((pixel & 0xFFFFFF) == (kSkinKeyColor & 0xFFFFFF)) continue;
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
                ++count;
            }
        }
    }
    // Zero samples, when no listed control is found or every sampled pixel is the key colour, fall
    // back to the same fixed colour.
    if (count == 0) return QColor(232, 233, 236);
    // The sums are 64-bit, and integer division truncates each channel's mean.
    return QColor(int(red / count), int(green / count), int(blue / count));
}

QString PlainControlStyleSheet(const QColor& surface) {
    // QColor::lightness() runs from 0 to 255, so 128 splits light surfaces from dark ones.
    // lighter(112) gives 112% brightness, and darker(145) divides the brightness by 1.45.
    const bool light = surface.lightness() >= 128;
    // Raised buttons: a little lighter than the surface at the top, a touch darker
    // at the bottom; sunken edit box: lighter inside, darker rim.
    const QColor top = light ? surface.lighter(112) : surface.lighter(150);
    const QColor bottom = light ? surface.darker(103) : surface.lighter(125);
    const QColor border = light ? surface.darker(145) : surface.lighter(200);
    const QColor text = light ? QColor(20, 20, 20) : QColor(240, 240, 240);
    const QColor hoverTop = top.lighter(106);
    const QColor pressed = light ? surface.darker(112) : surface.lighter(110);
    const QColor disabledText = light ? QColor(150, 150, 150) : QColor(120, 120, 120);
    const QColor editFill = light ? surface.lighter(118) : surface.darker(140);
    const QColor selection = light ? QColor(60, 110, 190) : QColor(90, 140, 220);

    // QString::arg with several arguments fills %1 to %9 by number, so %9 appearing before %8 in
    // the sheet still gets the selection colour.
    return QStringLiteral(
               "QPushButton { font-family: Verdana; font-size: 11px; color: %1;"
               " border: 1px solid %2; border-radius: 4px; padding: 0px 4px;"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4); }"
               "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 %5, stop:1 %3); }"
               "QPushButton:pressed { background: %6; padding-top: 1px; }"
               "QPushButton:disabled { color: %7; }"
               "QPushButton:focus { border-color: %9; }"
               "QLineEdit { font-family: Verdana; font-size: 11px; color: %1;"
               " background: %8; border: 1px solid %2; border-radius: 4px; padding: 0px 4px;"
               " selection-background-color: %9; selection-color: white; }"
               "QLineEdit:focus { border-color: %9; }"
               "QLineEdit:disabled { color: %7; }")
        .arg(Css(text), Css(border), Css(top), Css(bottom), Css(hoverTop), Css(pressed),
             Css(disabledText), Css(editFill), Css(selection));
}

void StylePlainControls(const CMainControls& controls, const CBitmapEx& background) {
    const QString sheet = PlainControlStyleSheet(PlainControlSurface(controls, background));
    // One sheet serves every listed control; an id without a control is skipped.
    for (int id : kPlainIds) {
        if (QWidget* control = controls.Find(id)) control->setStyleSheet(sheet);
    }
}
