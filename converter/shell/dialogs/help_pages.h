#pragma once

#include <string>

class QWidget;

// The user guide's pages, in help/ of the program folder.
std::string HelpFilePath();
std::string SupportPagePath();
std::string OfferPagePath();
std::string WebSitePath();

// Opens `page` with the desktop when it exists (a missing page shows nothing);
// when nothing opens it, a box over `parent` says so with its path.
void OpenHelpPage(QWidget* parent, const std::string& page);
