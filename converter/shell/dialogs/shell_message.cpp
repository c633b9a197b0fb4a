#include "converter/shell/dialogs/shell_message.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <algorithm>

#include "converter/shell/skins/dialog_look.h"
#include "lingo/lingo.h"

namespace {

MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

// Words (paths) longer than this lose their middle in the box's text; the
// whole text is then in the details.
constexpr int kLongestWord = 72;
// Room beside a button's words within its padding.
constexpr int kTextRoom = 6;

}  // namespace

QString ShortenLongWords(const QString& text, bool* shortened) {
    QString result;
    QString word;
    auto flush = [&] {
        if (word.size() > kLongestWord) {
            *shortened = true;
            word = word.left(kLongestWord / 2 - 1) + QStringLiteral("\u2026") +
                   word.right(kLongestWord / 2 - 1);
        }
        result += word;
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            result += c;
        } else {
            word += c;
        }
    }
    flush();
    return result;
}

void ShowMessage(QWidget* parent, const ShellMessage& message) {
    if (Handler()) {
        Handler()(parent, message);
        return;
    }
    bool shortened = false;
    const QString text = ShortenLongWords(message.text, &shortened);
    QMessageBox box(
        message.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
        message.caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // What a box says (a path above all) can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QString details = message.details;
    if (shortened) details = message.text + (details.isEmpty() ? QString() : "\n\n" + details);
    if (!details.isEmpty()) box.setDetailedText(details);
    ApplyDialogLook(&box);
    // The details button says "Hide Details..." once open, in bold once it is
    // the default button: room for the longer words in the bolder face.
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) != QMessageBox::ActionRole) continue;
        QFont bold = button->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int widest = std::max(metrics.horizontalAdvance(QMessageBox::tr("Hide Details...")),
                                    metrics.horizontalAdvance(button->text()));
        // Through the style sheet: the dialogs' look sets every button's
        // min-width when the box is shown, which a plain minimum would lose to.
        button->setStyleSheet(
            QStringLiteral("QPushButton { min-width: %1px; }").arg(widest + kTextRoom));
    }
    box.exec();
}

void SetMessageHandler(MessageHandler handler) {
    Handler() = std::move(handler);
}

QString UiText(const char* section, const char* key) {
    return QString::fromUtf8(GetLanguageText(section, key));
}

QStringList FirstLinesAndMore(const QStringList& lines, int count) {
    QStringList shown = lines.mid(0, count);
    if (lines.size() > count) {
        shown << UiText("MsgBox", "AndMoreFiles")
                     .replace(QStringLiteral("%1"), QString::number(lines.size() - count));
    }
    return shown;
}

QString InfoCaption() {
    return UiText("MsgBox", "Info");
}
