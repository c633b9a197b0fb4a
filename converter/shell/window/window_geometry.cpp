#include "converter/shell/window/window_geometry.h"

#include <QBitmap>
#include <QPainter>

QPoint CentredTopLeft(const QSize& screen, const QSize& window) {
    return QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

QRegion RoundedWindowRegion(const QSize& size, int ellipse) {
    // Drawn without smoothing so that every pixel is either in or out.
    QBitmap mask(size);
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    const qreal radius = ellipse / 2.0;
    painter.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), radius, radius);
    painter.end();
    return QRegion(mask);
}
