#include "converter/shell/dialogs/shell_message.h"

#include <QMessageBox>

#include "converter/shell/skins/dialog_look.h"
#include "lingo/lingo.h"

namespace {

MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

}  // namespace

void ShowMessage(QWidget* parent, const ShellMessage& message) {
    if (Handler()) {
        Handler()(parent, message);
        return;
    }
    QMessageBox box(
        message.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
        message.caption, message.text, QMessageBox::Ok, parent);
    if (!message.details.isEmpty()) box.setDetailedText(message.details);
    ApplyDialogLook(&box);
    box.exec();
}

void SetMessageHandler(MessageHandler handler) {
    Handler() = std::move(handler);
}

QString UiText(const char* section, const char* key) {
    return QString::fromUtf8(GetLanguageText(section, key));
}

QString InfoCaption() {
    return UiText("MsgBox", "Info");
}
