#pragma once

// The pictures of a skin other than the button strips.

#include <QImage>
#include <QRect>
#include <QString>

#include "skinpainter/skin_design.h"

// The window's own label font (the window asks for "Verdana" at 11 pixels).
QFont WindowLabelFont(bool bold);

// Where a label control of the profile or output row goes: its own rectangle,
// or none at all where the skin draws a caption in its place.
QRect LabelRect(const SkinDesign& skin, const QRect& bed);
// The time label, centred on its plate.
QRect TimeLabelRect(const SkinDesign& skin);
// The task list's rectangle inside its sunken frame.
QRect TaskListRect(const SkinDesign& skin);

// 860 x 530: the title band, the body, the frames of the task list, preview
// screen and output box, the plates under the window's labels, the outline.
QImage PaintBackground(const SkinDesign& skin);
// The program's mark for the title band, over the band's own pixels.
QImage PaintIcon(const SkinDesign& skin, const QImage& background);
// The seek slider: plain and filled channel (over the background behind the
// slider), and the normal and pressed thumb with magenta corners.
QImage PaintSliderChannel(const SkinDesign& skin, const QImage& background, bool filled);
QImage PaintSliderThumb(const SkinDesign& skin, const QImage& background, bool pressed);
// The preview screen at rest, 279 x 218.
QImage PaintIdleScreen(const SkinDesign& skin);

inline constexpr int kSliderHeight = 12;
inline constexpr int kThumbSize = 12;
