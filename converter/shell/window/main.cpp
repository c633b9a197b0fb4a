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

// The window system's complaints while it is being reached, held back: they
// are shown only when the start fails, as its cause.
std::string& HeldMessages() {
    static std::string held;
    return held;
}

// While the window system is being reached: its complaints are held back, and a
// failure ends the program with its real cause instead of a crash report. Only
// a display that cannot be reached is told as "no display is available".
void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::string line = text.toLocal8Bit().toStdString();
    if (type == QtFatalMsg) {
        const std::string& held = HeldMessages();
        if (held.find("could not connect to display") != std::string::npos) {
            std::fprintf(stderr, kNoDisplay, "the window system cannot be reached");
        } else {
            std::fprintf(stderr, "Converter: the window cannot be shown: %s\n%s", line.c_str(),
                         held.c_str());
        }
        std::_Exit(1);
    }
    const bool windowSystem =
        context.category != nullptr && std::string(context.category).rfind("qt.qpa", 0) == 0;
    if (windowSystem) {
        // Enough to name the cause; a flood of them must not fill the memory.
        if (HeldMessages().size() < 16384) HeldMessages() += "  " + line + "\n";
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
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
