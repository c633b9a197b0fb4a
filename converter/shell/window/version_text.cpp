/*
 * Gives the build-defined version macro's text, else a fixed fallback.
 */
#include "converter/shell/window/version_text.h"

std::string VersionText() {
#ifdef QUILLON_VERSION
    return QUILLON_VERSION;
#else
    return "None VerSion Supprot";
#endif
}
