#pragma once

#include <string>

// The user guide's pages, in help/ of the program folder.
std::string HelpFilePath();
std::string SupportPagePath();
std::string OfferPagePath();
std::string WebSitePath();

// Opens `page` with the desktop when it exists; a missing page shows nothing.
void OpenHelpPage(const std::string& page);
