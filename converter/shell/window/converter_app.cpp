#include "converter/shell/window/converter_app.h"

#include <memory>

#include "converter/core/settings.h"
#include "converter/shell/skins/main_window_skin.h"
#include "converter/shell/skins/skin_applier.h"
#include "converter/shell/skins/skin_catalogue.h"
#include "converter/shell/window/converter_dlg.h"
#include "converter/skin/picture_preload.h"

CConverterApp::CConverterApp(int& argc, char** argv)
    : QApplication(argc, argv), m_arguments(argv, argv + argc) {
    // The window system's title falls back to this name while the caption is
    // empty (no language files); the product title comes with the texts.
    setApplicationName(QStringLiteral("Converter"));
    // The window closes through its own close path, never because it was hidden.
    setQuitOnLastWindowClosed(false);
}

int CConverterApp::InitInstance() {
    // The skin's pictures are decoded on a thread of their own while the window
    // builds its controls; the window takes them as it applies the skin.
    auto skinPictures = std::make_unique<CPicturePreload>([] {
        const std::string skin = StartupSkin(LoadSettings(CIni(ConfigFilePath())).skin);
        return MainSkinPictureFiles(SkinFolder(skin));
    });
    auto dialog = std::make_unique<CConverterDlg>();
    dialog->SetCommandLine(m_arguments);
    dialog->InitDialog();
    skinPictures.reset();  // the start is over: whatever was not taken is dropped
    dialog->exec();
    return 0;
}
