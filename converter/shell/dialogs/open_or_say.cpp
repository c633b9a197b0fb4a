/*
 * Asks the current desktop to open a target. When that fails, it shows a warning box whose text
 * ends with the target's path; the return value says which happened.
 */
#include "converter/shell/dialogs/open_or_say.h"

#include <QString>

#include "converter/shell/dialogs/shell_message.h"
#include "platform/desktop.h"

bool OpenOrSay(QWidget* parent, const std::string& target) {
    if (platform::CurrentDesktop().Open(target)) return true;
    const QString path = QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
    ShowMessage(parent, {MessageIcon::Warning,
                         InfoCaption(),
                         UiText("MsgBox", "OpenFailed") + QStringLiteral("\n\n") + path,
                         {}});
    return false;
}
