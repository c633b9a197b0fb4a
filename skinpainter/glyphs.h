#pragma once

// Line glyphs of one stroke width (2 pixels, round ends), drawn as paths inside a
// 16-pixel box centred on a pixel corner, so straight strokes cover whole pixels.

#include <QColor>
#include <QPoint>

#include "skinpainter/skin_design.h"

class QPainter;

inline constexpr qreal kStroke = 2.0;
inline constexpr int kGlyphBox = 16;

void DrawGlyph(QPainter& painter, Glyph glyph, QPoint centre, const QColor& colour);

// Larger pictures in the same line style and stroke width.
// A play arrow in a ring (the idle preview screen).
void DrawPlayRing(QPainter& painter, QPoint centre, int radius, const QColor& colour);
// A tray with an arrow falling into it (the empty task list).
void DrawDropTray(QPainter& painter, QPoint centre, const QColor& colour);
