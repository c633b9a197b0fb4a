// skinpainter: draws the shipped skins.
//
//   skinpainter SKINS_FOLDER [--preview FOLDER] [--only NAME]
//
// Writes every skin into SKINS_FOLDER/<name>/ (SkinSetting.xml and its
// pictures); with --preview also a composite of each window at rest and a sheet
// of its button strips as PNG files into FOLDER.

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "skinpainter/skin_design.h"
#include "skinpainter/skin_output.h"

int main(int argc, char** argv) {
    // Pictures only: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString previewFolder;
    QString only;
    QString skinsFolder;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--preview" && i + 1 < args.size())
            previewFolder = args[++i];
        else if (args[i] == "--only" && i + 1 < args.size())
            only = args[++i];
        else if (skinsFolder.isEmpty() && !args[i].startsWith("--"))
            skinsFolder = args[i];
        else {
            std::fprintf(stderr,
                         "usage: skinpainter SKINS_FOLDER [--preview FOLDER] [--only NAME]\n");
            return 2;
        }
    }
    if (skinsFolder.isEmpty()) {
        std::fprintf(stderr, "usage: skinpainter SKINS_FOLDER [--preview FOLDER] [--only NAME]\n");
        return 2;
    }
    bool ok = true;
    for (const SkinDesign& skin : {DefaultSkin(), DarkSkin()}) {
        if (!only.isEmpty() && skin.name != only) continue;
        const QString folder = skinsFolder + "/" + skin.name;
        ok = WriteSkin(skin, folder) && ok;
        if (!previewFolder.isEmpty()) ok = WriteSkinPreview(skin, folder, previewFolder) && ok;
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
