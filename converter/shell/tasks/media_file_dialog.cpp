#include "converter/shell/tasks/media_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

CMediaFileDialog::Chooser& TestChooser() {
    static CMediaFileDialog::Chooser chooser;
    return chooser;
}

}  // namespace

QString CMediaFileDialog::Filter() {
    // The supported extensions; Qt matches them without regard to case.
    static const char* const kPatterns =
        "*.avi *.mpg *.mpeg *.mp4 *.m4v *.wmv *.asf *.rm *.rmvb *.mov *.qt *.mkv *.flv "
        "*.mod *.tod *.dvr-ms *.ms-dvr *.3gp *.3g2 *.mts *.m2ts *.ts *.tp *.trp *.dv *.nut "
        "*.nsv *.dat *.vob *.mp3 *.ogg *.wav *.aac *.m4a *.wma *.flac *.ape *.mp2 *.ac3 *.au *.cue";
    // "*.*" would leave out names without a dot here; "*" is every file.
    return QStringLiteral("All Supported Media Files (%1);;All Files (*)")
        .arg(QString::fromLatin1(kPatterns));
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
