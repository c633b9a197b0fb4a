#include <cstdio>
#include <cstdlib>
#include <string>

#include "converter/shell/converter_app.h"

namespace {

// True when a window can be shown: a platform without a window system was chosen
// (offscreen, vnc...), or a display of the window system is named.
bool DisplayAvailable() {
    const std::string platform =
        std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0) {
        return true;
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fputs(
            "Converter: no display is available (DISPLAY is not set); the window cannot be "
            "shown.\n",
            stderr);
        return 1;
    }
    CConverterApp app(argc, argv);
    return app.InitInstance();
}
