#include "converter/skin/image_file.h"

#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <optional>

#include "converter/skin/picture_preload.h"
#include "platform/regular_file.h"

int ImageFileType(const QString& path) {
    struct Extension {
        QLatin1String text;
        int kind;
    };
    static const Extension kExtensions[] = {
        {QLatin1String(".BMP"), kBmpFile},  {QLatin1String(".ICO"), kIconFile},
        {QLatin1String(".JPG"), kJpegFile}, {QLatin1String(".JPEG"), kJpegFile},
        {QLatin1String(".GIF"), kGifFile},
    };
    const QString upper = path.toUpper();
    for (const Extension& extension : kExtensions)
        if (upper.indexOf(extension.text, 1) > 0) return extension.kind;
    return kOtherFile;
}

namespace {

// Pictures are read only from regular files, opened without waiting: opening
// a pipe or device of that name would block the program.
bool OpenRegularFile(QFile& file) {
    const int fd = platform::OpenRegularFile(QFile::encodeName(file.fileName()).toStdString());
    if (fd < 0) return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    close(fd);
    return false;
}

QImage LoadBitmapFile(const QString& path) {
    QFile file(path);
    if (!OpenRegularFile(file)) return {};
    // A bitmap file is a bitmap file whatever else its name says: no guessing.
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    // Bitmaps carry no transparency: any alpha bytes are ignored, colours kept.
    return image.isNull() ? QImage() : CBitmapEx(image).Image();
}

QImage LoadPictureFile(const QString& path) {
    QFile file(path);
    if (!OpenRegularFile(file)) return {};
    // The picture loader tells icon, JPEG, GIF and bitmap files by their content.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return {};
    const QByteArray format = reader.format();
    if (format != "ico" && format != "jpeg" && format != "jpg" && format != "gif" &&
        format != "bmp")
        return {};
    return reader.read();
}

}  // namespace

QImage LoadPictureWithTransparency(const QString& path) {
    switch (ImageFileType(path)) {
        case kBmpFile:
            return LoadBitmapFile(path);
        case kIconFile:
        case kJpegFile:
        case kGifFile:
            return LoadPictureFile(path);
        default:
            return {};
    }
}

CBitmapEx LoadImageFile(const QString& path) {
    if (std::optional<CBitmapEx> preloaded = TakePreloadedPicture(path)) return *preloaded;
    return DecodeImageFile(path);
}

CBitmapEx DecodeImageFile(const QString& path) {
    const QImage picture = LoadPictureWithTransparency(path);
    return picture.isNull() ? CBitmapEx() : PictureToBitmap(picture);
}

CBitmapEx PictureToBitmap(const QImage& picture) {
    if (picture.isNull()) return {};
    // An opaque picture already is its own bitmap: only see-through pixels need
    // the black ground under them.
    if (!picture.hasAlphaChannel()) return CBitmapEx(picture);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    painter.end();
    return CBitmapEx(opaque);
}
