#include "converter/shell/tasks/media_file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <iterator>
#include <map>
#include <system_error>

#include "converter/engine/input/media_extensions.h"

namespace {

CMediaFileDialog::Chooser& TestChooser() {
    static CMediaFileDialog::Chooser chooser;
    return chooser;
}

// The entries of `folder` by the name the dialog shows for each (bytes that
// are not UTF-8 replaced), each with its path as file system bytes.
std::multimap<QString, std::string> ShownNames(const QString& folder) {
    std::multimap<QString, std::string> names;
    std::error_code error;
    const std::filesystem::path bytes = QFile::encodeName(folder).toStdString();
    for (std::filesystem::directory_iterator it(bytes, error), end; !error && it != end;
         it.increment(error)) {
        names.emplace(QFile::decodeName(QByteArray::fromStdString(it->path().filename().string())),
                      it->path().string());
    }
    return names;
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
    return FileSystemBytes(QStringList{path}).front();
}

std::vector<std::string> CMediaFileDialog::FileSystemBytes(const QStringList& paths) {
    // Each folder is listed once, the first time a name in it is not found as
    // it shows: a choice of many such names costs one listing, not one each.
    std::map<QString, std::multimap<QString, std::string>> shownNamesByFolder;
    std::vector<std::string> found;
    found.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        const std::string bytes = QFile::encodeName(path).toStdString();
        std::error_code error;
        if (std::filesystem::exists(bytes, error)) {
            found.push_back(bytes);
            continue;
        }
        const QFileInfo chosen(path);
        auto [listing, fresh] = shownNamesByFolder.try_emplace(chosen.absolutePath());
        if (fresh) listing->second = ShownNames(listing->first);
        const auto [first, last] = listing->second.equal_range(chosen.fileName());
        // Two names that show alike cannot be told apart: the text's own bytes,
        // which name no file, are then refused as a missing file.
        found.push_back(first != last && std::next(first) == last ? first->second : bytes);
    }
    return found;
}
