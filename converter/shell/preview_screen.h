#pragma once

#include <QString>
#include <string>

class QLabel;
class QWidget;

// The preview screen: the area of the main window that the preview player draws
// into, 277 x 216 pixels at (564, 110), showing the idle picture centred while
// nothing plays.
inline constexpr int kPreviewScreenLeft = 564;
inline constexpr int kPreviewScreenTop = 110;
inline constexpr int kPreviewScreenWidth = 277;
inline constexpr int kPreviewScreenHeight = 216;

// The idle picture's file in a skin folder.
inline constexpr const char* kPreviewIdlePicture = "PreviewIdle.bmp";

// Creates the preview screen as a visible child of `window`, with the idle
// picture of `skinFolder` (a dark screen when the skin has none).
QLabel* CreatePreviewScreen(QWidget* window, const std::string& skinFolder);

// Shows the idle picture of `skinFolder` on `screen`.
void ShowPreviewIdlePicture(QLabel* screen, const std::string& skinFolder);
