/*
 * Builds the start and quit banners and passes each to WriteLogLine as a C string, which stays
 * alive until the call returns.
 */
#include "converter/shell/window/session_log.h"

#include "scribe/scribe.h"

std::string StartLogLine(const std::string& version) {
    return "--------------------- Start Converter " + version + " --------------------";
}

std::string QuitLogLine() {
    return "----------------------- Quit Converter ---------------------------";
}

void WriteStartLogLine(const std::string& version) {
    WriteLogLine(StartLogLine(version).c_str());
}

void WriteQuitLogLines() {
    WriteLogLine(QuitLogLine().c_str());
    WriteLogLine("");
}
