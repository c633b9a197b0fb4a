#pragma once

#include <QImage>
#include <QPalette>
#include <string>

#include "converter/skin/bitmap_ex.h"

struct SkinDefinition;

// What a skin may give beyond the controls' pictures and rectangles: the preview
// screen's idle picture, the seek slider's pictures and the colours of the plain
// controls. Whatever it leaves out, the window draws from its own defaults.
struct SkinExtras {
    CBitmapEx previewIdle;
    QImage sliderChannel;
    QImage sliderFilled;
    QImage sliderThumb;
    QImage sliderPressedThumb;
    // The skin's colours over `QPalette()`'s; `hasPalette` when it gave any.
    QPalette palette;
    bool hasPalette = false;

    bool HasSliderChannel() const { return !sliderChannel.isNull() && !sliderFilled.isNull(); }
    bool HasSliderThumb() const { return !sliderThumb.isNull() && !sliderPressedThumb.isNull(); }
};

// Reads the extras of the main window's section of the skin in `skinFolder`.
SkinExtras LoadSkinExtras(const std::string& skinFolder);
// The same from the main window's section already read from `skinFolder`.
SkinExtras LoadSkinExtras(const std::string& skinFolder, const SkinDefinition& definition);
