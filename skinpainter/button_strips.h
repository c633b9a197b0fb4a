#pragma once

// The four-frame strips of the bitmap buttons: normal, pointer over it, pressed,
// disabled, side by side. Each frame is painted over the part of the background
// the button covers, so its anti-aliased rim blends with what is really behind
// it; the pixels outside the rounded shape are magenta and not part of the
// button window.

#include <QImage>

#include "skinpainter/skin_design.h"

enum class ButtonState { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

QImage PaintButtonStrip(const SkinPalette& palette, const ButtonDesign& button,
                        const QImage& background);
