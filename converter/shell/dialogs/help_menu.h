#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

#include "converter/shell/dialogs/help_pages.h"

class QWidget;

// Help: the Help button's menu (help file, support page, options, log folder,
// about box), F1 and the offer button. Pages and folders are handed to the desktop through
// the platform layer; the support, offer and web-site pages are the user guide's
// own pages in help/ of the program folder.
namespace HelpCommand {
inline constexpr int kHelpFile = 32778;
inline constexpr int kSupport = 32781;
inline constexpr int kAbout = 32783;
inline constexpr int kOpenLog = 32786;
inline constexpr int kOptions = 32792;
}  // namespace HelpCommand

class CHelpMenu : public QObject {
    Q_OBJECT

public:
    // `window`: the menu's owner and the about box's parent.
    explicit CHelpMenu(QWidget& window);

    // Shows the menu at `at` (screen coordinates) and carries out the entry chosen.
    void ShowMenu(const QPoint& at);
    // Carries out one of the menu's commands.
    void Run(int command);
    void OpenOfferPage();
    // What "Options..." opens (the window's options dialog); nothing without it.
    void SetOptionsAction(std::function<void()> action) { m_options = std::move(action); }

private:
    QWidget& m_window;
    std::function<void()> m_options;
};
