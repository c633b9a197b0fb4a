/*
 * Builds Qt style sheets for the skin's dialogs and pop-up menus from a palette the skin supplies.
 * Every shade is derived from a few palette roles. Whether the Window colour is light decides the
 * direction, so rims, panels, muted text and button gradients all step darker on light skins and
 * brighter on dark ones. StyleSkinDialog sets the palette and the matching sheet together, and
 * SkinMenuStyleSheet uses the same rim rule so menus share the dialogs' edge.
 */
#include "converter/shell/skins/skin_dialog_look.h"

#include <QColor>
#include <QDialog>

namespace {

QString Css(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

bool IsLight(const QColor& colour) {
    return colour.lightness() >= 128;
}

}  // namespace

QString SkinDialogStyleSheet(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor button = palette.color(QPalette::Button);
    const QColor buttonText = palette.color(QPalette::ButtonText);
    const QColor base = palette.color(QPalette::Base);
    const QColor accent = palette.color(QPalette::Highlight);
    // Everything below branches on the window colour, not on the button colour.
    const bool light = IsLight(window);
    // Rims and panels a step away from the window colour, in the light's direction.
    const QColor rim = light ? window.darker(125) : window.lighter(175);
    const QColor panel = light ? window.lighter(104) : window.lighter(115);
    // Muted text moves toward the background: lighter on light skins, darker on dark ones.
    const QColor muted = light ? text.lighter(220) : text.darker(150);
    const QColor top = light ? button.lighter(106) : button.lighter(118);
    // As with the plain controls, dark buttons use the face itself for the gradient's bottom.
    const QColor bottom = light ? button.darker(104) : button;
    const QColor pressed = button.darker(112);
    // Links and checked boxes in the accent the skin's buttons use: blue on
    // light, amber on dark.
    const QColor link = light ? QColor(30, 90, 190) : QColor(240, 150, 70);
    // The first arg call fills %1 to %9 and the second fills %10 to %14. %5 (the rim) edges every
    // box, %9 (the accent) marks hover, default, focus and selection, %12 (the base) fills inputs
    // and indicators, and %14 (the link colour) colours links and checked marks. Widgets whose
    // object name is link or muted take the #link and #muted rules.
    return QStringLiteral(
               "QDialog { background: %1; border: 1px solid %5; }"
               "QPushButton#link { border: none; background: transparent; padding: 0px;"
               " min-width: 0px; min-height: 0px; text-decoration: underline; color: %14; }"
               "QLabel, QRadioButton, QCheckBox { color: %2; font-family: Verdana;"
               " font-size: 11px; background: transparent; }"
               "QLabel#muted { color: %3; }"
               "QCheckBox::indicator, QRadioButton::indicator { width: 12px; height: 12px;"
               " border: 1px solid %5; background: %12; }"
               "QCheckBox::indicator { border-radius: 3px; }"
               "QRadioButton::indicator { border-radius: 7px; }"
               "QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: %9; }"
               "QCheckBox::indicator:checked { background: %14; border-color: %14;"
               " image: url(:/converter/check.png); }"
               "QRadioButton::indicator:checked { border-color: %14; background: qradialgradient("
               "cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %14, stop:0.45 %14,"
               " stop:0.55 %12, stop:1 %12); }"
               "QGroupBox { color: %2; font-family: Verdana; font-size: 11px; font-weight: bold;"
               " background: %4; border: 1px solid %5; border-radius: 6px;"
               " margin-top: 14px; padding: 10px 8px 6px 8px; }"
               "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0px 4px; }"
               "QPushButton { font-family: Verdana; font-size: 11px; color: %6;"
               " border: 1px solid %5; border-radius: 5px; padding: 3px 14px; min-width: 64px;"
               " min-height: 18px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 %7, stop:1 %8); }"
               "QPushButton:hover { border-color: %9; }"
               "QPushButton:default { border-color: %9; }"
               "QPushButton:pressed { background: %10; padding-top: 4px; padding-bottom: 2px; }"
               "QComboBox { font-family: Verdana; font-size: 11px; color: %11; background: %12;"
               " border: 1px solid %5; border-radius: 5px; padding: 2px 8px; min-height: 18px; }"
               "QComboBox:focus { border-color: %9; }"
               "QLineEdit { font-family: Verdana; font-size: 11px; color: %11; background: %12;"
               " border: 1px solid %5; border-radius: 5px; padding: 2px 6px; min-height: 18px;"
               " selection-background-color: %9; selection-color: %13; }"
               "QLineEdit:focus { border-color: %9; }"
               "QComboBox QAbstractItemView { color: %11; background: %12; border: 1px solid %5;"
               " selection-background-color: %9; selection-color: %13; outline: 0px; }")
        .arg(Css(window), Css(text), Css(muted), Css(panel), Css(rim), Css(buttonText), Css(top),
             Css(bottom), Css(accent))
        .arg(Css(pressed), Css(palette.color(QPalette::Text)), Css(base),
             Css(palette.color(QPalette::HighlightedText)), Css(link));
}

QString SkinMenuStyleSheet(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    // Uses the same rim rule as the dialogs, so menus and dialogs share the edge colour.
    const QColor rim = IsLight(window) ? window.darker(125) : window.lighter(175);
    return QStringLiteral(
               "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px;"
               " font-family: Verdana; font-size: 11px; }"
               "QMenu::item { padding: 6px 28px 6px 14px; border-radius: 4px; background: "
               "transparent; }"
               "QMenu::item:selected { background: %4; color: %5; }"
               "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }")
        .arg(Css(window), Css(palette.color(QPalette::WindowText)), Css(rim),
             Css(palette.color(QPalette::Highlight)),
             Css(palette.color(QPalette::HighlightedText)));
}

void StyleSkinDialog(QDialog& dialog, const QPalette& skinPalette) {
    // The palette also reaches widgets the sheet does not name, and the sheet's colours come from
    // the same palette, so the two agree.
    dialog.setPalette(skinPalette);
    dialog.setStyleSheet(SkinDialogStyleSheet(skinPalette));
}
