// icon_painter: draws the program icon for the desktop's icon theme.
//
//   icon_painter FOLDER
//
// Writes FOLDER/hicolor/<n>x<n>/apps/quillon.png for the usual sizes: a blue
// rounded square with a sound wave of white bars and an amber play triangle,
// the same picture as the window's own icon, drawn afresh at every size so that
// small ones stay crisp.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>

namespace {

QImage PaintIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const qreal margin = s <= 24 ? 0.5 : s * 0.06;
    const QRectF square(margin, margin, s - 2 * margin, s - 2 * margin);
    const qreal radius = square.width() * 0.22;

    QLinearGradient body(square.topLeft(), square.bottomLeft());
    body.setColorAt(0, QColor(70, 150, 245));
    body.setColorAt(1, QColor(28, 96, 205));
    p.setPen(QPen(QColor(22, 78, 170), s >= 48 ? s / 64.0 : 1.0));
    p.setBrush(body);
    p.drawRoundedRect(square, radius, radius);
    // The top edge catches the light.
    if (s >= 32) {
        p.setPen(QPen(QColor(255, 255, 255, 70), s / 64.0));
        p.drawLine(QPointF(square.left() + radius, square.top() + s / 64.0),
                   QPointF(square.right() - radius, square.top() + s / 64.0));
    }

    // A sound wave of five bars on the left, centred vertically.
    static const qreal kBars[] = {0.09, 0.17, 0.26, 0.15, 0.07};  // half heights, of the size
    const int barCount = s <= 16 ? 3 : 5;
    const qreal barWidth = std::max(1.5, s * 0.055);
    const qreal step = std::max(s * 0.085, barWidth + 1.5);
    const qreal firstX = square.left() + square.width() * 0.20;
    const qreal cy = s / 2.0;
    p.setPen(QPen(Qt::white, barWidth, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < barCount; ++i) {
        const qreal half = s * kBars[barCount == 5 ? i : i + 1];
        const qreal x = firstX + i * step;
        p.drawLine(QPointF(x, cy - half), QPointF(x, cy + half));
    }

    // The play triangle on the right.
    const qreal left = square.left() + square.width() * 0.64;
    const qreal right = square.right() - square.width() * 0.12;
    const qreal half = (right - left) * 0.62;
    QPainterPath triangle;
    triangle.moveTo(left, cy - half);
    triangle.lineTo(right, cy);
    triangle.lineTo(left, cy + half);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 190, 50));
    p.drawPath(triangle);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_painter FOLDER\n");
        return 2;
    }
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder =
            QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        ok = QDir().mkpath(folder) && PaintIcon(size).save(folder + "/quillon.png") && ok;
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
