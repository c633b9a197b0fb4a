/*
 * Draws the preview's idle picture anew on each call: a dark top-to-bottom gradient, a translucent
 * ring with a play triangle at the centre, and a one-pixel frame.
 */
#include "converter/preview/idle_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage PreviewIdlePicture() {
    QImage picture(279, 218, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient shade(0, 0, 0, picture.height());
    shade.setColorAt(0.0, QColor(46, 52, 60));
    shade.setColorAt(1.0, QColor(14, 16, 20));
    painter.fillRect(picture.rect(), shade);

    // A ring with a play triangle, centred.
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    painter.setPen(QPen(QColor(120, 130, 142), 3));
    painter.setBrush(QColor(255, 255, 255, 18));
    painter.drawEllipse(centre, 34, 34);
    QPainterPath triangle;
    // The triangle spans 30 by 34 pixels inside the ring of radius 34; its tip at +19 against a
    // base at -11 makes it look centred.
    triangle.moveTo(centre + QPointF(-11, -17));
    triangle.lineTo(centre + QPointF(19, 0));
    triangle.lineTo(centre + QPointF(-11, 17));
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 160, 172));
    painter.drawPath(triangle);

    painter.setPen(QColor(34, 38, 44));
    painter.setBrush(Qt::NoBrush);
    // adjusted(0, 0, -1, -1) keeps the frame's right and bottom lines inside the 279 by 218 image.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}
