/*
 * Returns the version text the build defines through QUILLON_VERSION, or a fixed text when none is
 * defined.
 */
#include "converter/shell/version_text.h"

std::string VersionText() {
#ifdef QUILLON_VERSION
    return QUILLON_VERSION;
#else
    return "None VerSion Supprot";
#endif
}
