#include "converter/shell/tasks/media_file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "converter/engine/input/media_extensions.h"

namespace {

CMediaFileDialog::Chooser& TestChooser() {
    static CMediaFileDialog::Chooser chooser;
    return chooser;
}

}  // namespace

QString CMediaFileDialog::Filter() {
    // Every extension of a format the encoder reads, and cue sheets (a row per
    // track); Qt matches them without regard to case.
    QStringList patterns;
    for (const std::string& extension : engine::ReadableMediaExtensions()) {
        patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    }
    if (!patterns.contains(QStringLiteral("*.cue"))) patterns << QStringLiteral("*.cue");
    // "*.*" would leave out names without a dot here; "*" is every file.
    return QStringLiteral("All Supported Media Files (%1);;All Files (*)")
        .arg(patterns.join(QLatin1Char(' ')));
}

void CMediaFileDialog::SetChooser(Chooser chooser) {
    TestChooser() = std::move(chooser);
}

QStringList CMediaFileDialog::Choose(QWidget* parent) {
    const QStringList paths =
        TestChooser() ? TestChooser()(parent, lastFolder_)
                      : QFileDialog::getOpenFileNames(parent, QString(), lastFolder_, Filter());
    if (!paths.isEmpty()) lastFolder_ = QFileInfo(paths.front()).absolutePath();
    return paths;
}

std::string CMediaFileDialog::FileSystemBytes(const QString& path) {
    const std::string bytes = QFile::encodeName(path).toStdString();
    std::error_code error;
    if (std::filesystem::exists(bytes, error)) return bytes;
    const QFileInfo chosen(path);
    const std::filesystem::path folder = QFile::encodeName(chosen.absolutePath()).toStdString();
    std::string found;
    int matches = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (QFile::decodeName(QByteArray::fromStdString(name)) != chosen.fileName()) continue;
        found = it->path().string();
        ++matches;
    }
    // Two names that show alike cannot be told apart: the text's own bytes,
    // which name no file, are then refused as a missing file.
    return matches == 1 ? found : bytes;
}
