#pragma once

#include <string>

class QWidget;

// Opens a folder, file or web page with the desktop. When nothing opens it (no
// xdg-open, no program for it, nothing at the path) a box over `parent` says
// so and shows the path, which can be selected and copied. True when opened.
bool OpenOrSay(QWidget* parent, const std::string& target);
