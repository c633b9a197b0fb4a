#include "converter/shell/converter_app.h"

#include <memory>

#include "converter/shell/converter_dlg.h"
#include "converter/shell/main_window_skin.h"

CConverterApp::CConverterApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Converter"));
    setApplicationDisplayName(QString::fromUtf8(kProductTitle));
    // The window closes through its own close path, never because it was hidden.
    setQuitOnLastWindowClosed(false);
}

int CConverterApp::InitInstance() {
    auto dialog = std::make_unique<CConverterDlg>();
    dialog->InitDialog();
    dialog->exec();
    return 0;
}
