/*
 * Creates the black, centred label the preview draws into, and sets or clears its idle picture.
 */
#include "converter/shell/window/preview_screen.h"

#include <QLabel>
#include <QPixmap>

#include "converter/skin/bitmap_ex.h"

QLabel* CreatePreviewScreen(QWidget* window, const CBitmapEx& idlePicture) {
    auto* screen = new QLabel(window);
    screen->setObjectName(QStringLiteral("previewScreen"));
    screen->setGeometry(kPreviewScreenLeft, kPreviewScreenTop, kPreviewScreenWidth,
                        kPreviewScreenHeight);
    screen->setAlignment(Qt::AlignCenter);
    // Auto fill paints the Window role, set to black here, so any area the picture leaves
    // uncovered stays black.
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, Qt::black);
    screen->setPalette(palette);
    ShowPreviewIdlePicture(screen, idlePicture);
    screen->show();
    return screen;
}

void ShowPreviewIdlePicture(QLabel* screen, const CBitmapEx& idlePicture) {
    // A null bitmap gives an empty QPixmap, which clears any earlier picture.
    screen->setPixmap(idlePicture.IsNull() ? QPixmap() : QPixmap::fromImage(idlePicture.Image()));
}
