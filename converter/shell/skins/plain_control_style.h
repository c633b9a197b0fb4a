#pragma once

#include <QColor>
#include <QString>

class CBitmapEx;
class CMainControls;
struct SkinExtras;

// The plain controls of the main window (Settings, Browse, Open and the output
// box) are styled from the skin so that they sit in it like its own controls:
// from the skin's palette when it gives one, else from the colour of the
// background picture beneath them.

struct PlainColours {
    QColor button;  // face of the push buttons
    QColor buttonText;
    QColor base;  // inside of the edit box
    QColor text;
    QColor highlight;  // focus rim and selection
    QColor highlightedText;
    QColor border;
    QColor disabledText;
};

// The average colour of the background beside the plain controls; a neutral
// light grey when there is no background.
QColor PlainControlSurface(const CMainControls& controls, const CBitmapEx& background);

// Colours that suit a surface of colour `surface` (light or dark).
PlainColours ColoursForSurface(const QColor& surface);
// The skin's palette, where it has the colour, over `fallback`.
PlainColours ColoursFromSkin(const SkinExtras& extras, const PlainColours& fallback);

QString PlainControlStyleSheet(const PlainColours& colours);

void StylePlainControls(const CMainControls& controls, const CBitmapEx& background,
                        const SkinExtras& extras);
