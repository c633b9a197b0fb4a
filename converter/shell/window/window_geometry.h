#pragma once

#include <QPoint>
#include <QRegion>
#include <QSize>

// The main window is a fixed 860 x 530 pixels.
inline constexpr QSize kMainWindowSize{860, 530};
// Width and height of the ellipses that round the window's corners.
inline constexpr int kMainWindowCornerEllipse = 4;

// Centred on the screen by integer division: ((screen - window) / 2) each way.
QPoint CentredTopLeft(const QSize& screen, const QSize& window);

// A rounded rectangle over (0, 0)-(size) whose corners are ellipses of
// `ellipse` x `ellipse` pixels; pixels outside it are not part of the window.
QRegion RoundedWindowRegion(const QSize& size, int ellipse);
