#include "converter/shell/window/converter_app.h"

#include <memory>

#include "converter/shell/window/converter_dlg.h"

CConverterApp::CConverterApp(int& argc, char** argv)
    : QApplication(argc, argv), m_arguments(argv, argv + argc) {
    // The window system's title falls back to this name while the caption is
    // empty (no language files); the product title comes with the texts.
    setApplicationName(QStringLiteral("Converter"));
    // The window closes through its own close path, never because it was hidden.
    setQuitOnLastWindowClosed(false);
}

int CConverterApp::InitInstance() {
    auto dialog = std::make_unique<CConverterDlg>();
    dialog->SetCommandLine(m_arguments);
    dialog->InitDialog();
    dialog->exec();
    return 0;
}
