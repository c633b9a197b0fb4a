#pragma once

#include <QRect>
#include <span>

// What kind of widget stands for a control of the main window's template.
enum class TemplateKind {
    kBmpButton,       // CBmpButton
    kColorStatic,     // CColorStatic
    kBmpStatic,       // CBmpStatic
    kBitmapSlider,    // CBitmapSlider
    kTreeComboBox,    // CTreeComboBox
    kColumnTreeCtrl,  // CColumnTreeCtrl
    kPushButton,      // QPushButton
    kLineEdit,        // QLineEdit
    kComboBox,        // QComboBox (drop-down list)
    kTrackBar,        // QSlider
    kStatic,          // QLabel
    kGroupBox,        // QGroupBox
};

// One control of the main window's dialog template. Positions and sizes are in
// dialog units; the skin later moves and resizes most controls.
struct TemplateControl {
    int id;  // kNoId for the group box, which has none
    TemplateKind kind;
    const char* text;
    QRect dialogUnits;
    bool hidden;
};

inline constexpr int kNoId = -1;

// The template of the main window, in the order its controls are created
// (which is also their stacking order: later ones lie on top).
std::span<const TemplateControl> MainWindowTemplate();

// The size of the template in dialog units.
inline constexpr QSize kMainTemplateSize{569, 323};

// Dialog units to pixels for the template's 8-point dialog font at 96 dpi:
// x times 6/4 and y times 13/8, rounded; both corners are converted, so
// neighbouring controls stay neighbours.
QRect DialogUnitsToPixels(const QRect& dialogUnits);
