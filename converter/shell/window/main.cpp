#include <fontconfig/fontconfig.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "converter/shell/window/converter_app.h"

namespace {

constexpr const char* kNoDisplay =
    "Converter: no display is available (%s), so the window cannot be shown.\n";

// True when a window can be shown: a platform without a window system was chosen
// (offscreen, vnc...), or a display of the window system is named.
bool DisplayNamed() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = chosen != nullptr ? chosen : "";
    if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0) {
        return true;
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// While the window system is being reached: its complaints are held back, and a
// failure to reach it ends the program with one line instead of a crash report.
void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, kNoDisplay, "the window system cannot be reached");
        std::_Exit(1);
    }
    const bool windowSystem =
        context.category != nullptr && std::string(context.category).rfind("qt.qpa", 0) == 0;
    if (!windowSystem) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayNamed()) {
        std::fprintf(stderr, kNoDisplay, "DISPLAY is not set");
        return 1;
    }
    // The font configuration (read from many files) is loaded while the
    // connection to the window system is made: the first text of the window
    // needs it, and the two waits then overlap.
    std::thread fontConfiguration([] { FcInit(); });
    const QtMessageHandler previous = qInstallMessageHandler(StartUpMessages);
    CConverterApp app(argc, argv);
    qInstallMessageHandler(previous);
    fontConfiguration.join();
    return app.InitInstance();
}
