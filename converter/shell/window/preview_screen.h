#pragma once

class CBitmapEx;
class QLabel;
class QWidget;

// The preview screen: the area of the main window that the preview player draws
// into, 277 x 216 pixels at (564, 110), showing the idle picture centred while
// nothing plays.
inline constexpr int kPreviewScreenLeft = 564;
inline constexpr int kPreviewScreenTop = 110;
inline constexpr int kPreviewScreenWidth = 277;
inline constexpr int kPreviewScreenHeight = 216;

// Creates the preview screen as a visible child of `window` showing `idlePicture`
// (a black screen when it is null).
QLabel* CreatePreviewScreen(QWidget* window, const CBitmapEx& idlePicture);

// Shows `idlePicture` centred on `screen`; a larger picture is cut evenly on
// every side.
void ShowPreviewIdlePicture(QLabel* screen, const CBitmapEx& idlePicture);
