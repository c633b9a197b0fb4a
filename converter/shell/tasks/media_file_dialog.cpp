#include "converter/shell/tasks/media_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "converter/engine/media_extensions.h"

namespace {

CMediaFileDialog::Chooser& TestChooser() {
    static CMediaFileDialog::Chooser chooser;
    return chooser;
}

}  // namespace

QString CMediaFileDialog::Filter() {
    // Every extension of a format the encoder reads; Qt matches them without
    // regard to case.
    QStringList patterns;
    for (const std::string& extension : engine::ReadableMediaExtensions()) {
        patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    }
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
