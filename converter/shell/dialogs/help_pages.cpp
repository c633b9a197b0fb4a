/*
 * Builds the user guide's page paths by appending a file under help/ to the program folder, and
 * opens a page only after checking it exists, reporting a failed open through OpenOrSay.
 */
#include "converter/shell/dialogs/help_pages.h"

#include "converter/shell/dialogs/open_or_say.h"
#include "platform/directory.h"
#include "platform/program_folder.h"

std::string HelpFilePath() {
    return platform::ProgramFolder() + "help/index.html";
}

std::string SupportPagePath() {
    return platform::ProgramFolder() + "help/support.html";
}

std::string OfferPagePath() {
    return platform::ProgramFolder() + "help/news.html";
}

std::string WebSitePath() {
    return platform::ProgramFolder() + "help/index.html";
}

void OpenHelpPage(QWidget* parent, const std::string& page) {
    if (platform::PathExists(page)) OpenOrSay(parent, page);
}
