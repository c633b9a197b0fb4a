#pragma once

#include <QImage>

// The picture the preview screen shows while nothing plays (279 by 218 pixels,
// shown centred in the 277 by 216 screen): a dark panel with a play sign.
QImage PreviewIdlePicture();
