/*
 * Builds the preview screen as a black-backed label at the fixed rectangle from the header and
 * puts the skin's idle picture on it. ShowPreviewIdlePicture can be called again later to put the
 * idle picture back on the same label.
 */
#include "converter/shell/preview_screen.h"

#include <QLabel>
#include <QPixmap>

#include "converter/skin/image_file.h"

QLabel* CreatePreviewScreen(QWidget* window, const std::string& skinFolder) {
    auto* screen = new QLabel(window);
    screen->setObjectName(QStringLiteral("previewScreen"));
    screen->setGeometry(kPreviewScreenLeft, kPreviewScreenTop, kPreviewScreenWidth,
                        kPreviewScreenHeight);
    screen->setAlignment(Qt::AlignCenter);
    // Without auto-fill the label paints no background, so the black Window colour would not show
    // around a small picture.
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, Qt::black);
    screen->setPalette(palette);
    ShowPreviewIdlePicture(screen, skinFolder);
    screen->show();
    return screen;
}

void ShowPreviewIdlePicture(QLabel* screen, const std::string& skinFolder) {
    // A missing or unreadable file gives a null bitmap, and the empty pixmap then leaves a plain
    // black screen.
    const CBitmapEx picture =
        LoadImageFile(QString::fromStdString(skinFolder + kPreviewIdlePicture));
    // A larger picture is cut evenly on every side: the centre shows.
    screen->setPixmap(picture.IsNull() ? QPixmap() : QPixmap::fromImage(picture.Image()));
}
