#pragma once

// Drawing helpers shared by every picture of a skin. Rectangles are in whole
// pixels; one-pixel lines are drawn through pixel centres so they stay crisp.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRect>

class QPainter;

// One corner radius for every rounded shape of both skins.
inline constexpr qreal kRadius = 5.0;

// Exact magenta: cut away from button shapes and slider thumbs.
inline const QColor kKeyColor(255, 0, 255);

QColor Mix(const QColor& a, const QColor& b, qreal amountOfB);

// The outline of `rect` as a rounded path whose edge runs through the centres of
// the rectangle's outer pixels (so a 1-pixel pen on it fills exactly them).
QPainterPath OutlinePath(const QRect& rect, qreal radius = kRadius);
// The rounded area covering `rect` exactly (for fills and shapes).
QPainterPath AreaPath(const QRect& rect, qreal radius = kRadius);

// A raised shape: a top-to-bottom gradient, a 1-pixel border and a 1-pixel
// highlight just inside the top edge.
void PaintRaised(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom,
                 const QColor& border, const QColor& highlight, qreal radius = kRadius);
// A pressed-in shape: the gradient turned over and a soft shadow along the top.
void PaintPressed(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom,
                  const QColor& border, const QColor& shadow, qreal radius = kRadius);
// A sunken well: its fill, a soft inner shadow falling from the top edge, a
// border, and a light line under its bottom edge where the light catches it.
void PaintSunken(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& border,
                 const QColor& shadow, const QColor& edgeLight, qreal radius = kRadius);

// The text face used inside pictures, at a pixel size.
QFont PictureFont(int pixelSize, bool bold);

// Every pixel of `frame` that `shape` does not touch at all becomes magenta;
// pixels on the anti-aliased edge keep their colour, already blended with what
// lies behind the button.
void CutToShape(QImage& frame, const QPainterPath& shape);

// An opaque copy of `image` without alpha, ready to be written as a bitmap.
QImage Opaque(const QImage& image);
