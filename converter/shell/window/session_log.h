#pragma once

#include <string>

// The banner lines the main window writes to the log when it starts and quits.
// The program is named as it is called on this platform.

// "--------------------- Start Converter <version> --------------------"
std::string StartLogLine(const std::string& version);
// "----------------------- Quit Converter ---------------------------"
std::string QuitLogLine();

void WriteStartLogLine(const std::string& version);
// The quit line followed by an empty line.
void WriteQuitLogLines();
