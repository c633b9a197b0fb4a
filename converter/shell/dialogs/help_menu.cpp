/*
 * Shows the help popup menu and carries out the entry chosen. ShowMenu builds a skinned menu that
 * stores a command number in each action's data and passes the chosen number to Run. Run then
 * opens a help page, calls the options callback, opens the log folder or shows the about box.
 */
#include "converter/shell/dialogs/help_menu.h"

#include <QAction>
#include <QMenu>

#include "converter/shell/dialogs/about_dlg.h"
#include "converter/shell/dialogs/open_or_say.h"
#include "converter/shell/skins/skin_dialog_look.h"
#include "platform/user_folders.h"

// The menu object is parented to the window, so it is destroyed with it. The window is held by
// reference and must outlive it.
CHelpMenu::CHelpMenu(QWidget& window) : QObject(&window), m_window(window) {}

void CHelpMenu::ShowMenu(const QPoint& at) {
    QMenu menu(&m_window);
    menu.setPalette(m_window.palette());
    menu.setStyleSheet(SkinMenuStyleSheet(m_window.palette()));
    const std::pair<const char*, int> entries[] = {{"Help File", HelpCommand::kHelpFile},
                                                   {"Feedback and Support", HelpCommand::kSupport},
                                                   {"Options\u2026", HelpCommand::kOptions},
                                                   {"Open Log File", HelpCommand::kOpenLog},
                                                   {"About...", HelpCommand::kAbout}};
    for (const auto& [text, command] : entries) {
        // Separators go before Options, Open Log File and About, which gives four sections.
        if (command == HelpCommand::kOptions || command == HelpCommand::kOpenLog ||
            command == HelpCommand::kAbout) {
            menu.addSeparator();
        }
        menu.addAction(QString::fromUtf8(text))->setData(command);
    }
    // exec blocks until the menu closes and returns null when it is dismissed, in which case
    // nothing runs.
    if (QAction* chosen = menu.exec(at)) Run(chosen->data().toInt());
}

void CHelpMenu::Run(int command) {
    switch (command) {
        case HelpCommand::kHelpFile:
            OpenHelpPage(&m_window, HelpFilePath());
            break;
        case HelpCommand::kSupport:
            OpenHelpPage(&m_window, SupportPagePath());
            break;
        case HelpCommand::kOptions:
            // The options entry does nothing while m_options is empty.
            if (m_options) m_options();
            break;
        case HelpCommand::kOpenLog:
            OpenOrSay(&m_window, platform::LogFolder());
            break;
        case HelpCommand::kAbout: {
            CAboutDlg about(&m_window);
            StyleSkinDialog(about, m_window.palette());
            about.exec();
            break;
        }
        default:
            break;
    }
}

void CHelpMenu::OpenOfferPage() {
    OpenHelpPage(&m_window, OfferPagePath());
}
