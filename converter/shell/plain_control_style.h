#pragma once

#include <QColor>
#include <QString>

class CBitmapEx;
class CMainControls;

// The plain controls of the main window (Settings, Browse, Open and the output
// box) are styled from the skin: their colours follow the background picture
// beneath them, so they sit in the skin like its own controls.

// The average colour of the background under the plain controls; a neutral
// light grey when there is no background.
QColor PlainControlSurface(const CMainControls& controls, const CBitmapEx& background);

// The style sheet for plain controls on a surface of colour `surface`.
QString PlainControlStyleSheet(const QColor& surface);

void StylePlainControls(const CMainControls& controls, const CBitmapEx& background);
