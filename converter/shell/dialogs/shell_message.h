#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Message boxes of the main window and its dialogs, and their texts.
// Interface thread only.

enum class MessageIcon { None, Warning };

struct ShellMessage {
    MessageIcon icon = MessageIcon::None;
    QString caption;
    QString text;
    QString details;  // shown on request below the text; empty: none
};

// Shows a modal box with an OK button (or hands it to the handler below).
void ShowMessage(QWidget* parent, const ShellMessage& message);

// The text as a box shows it: every word (a path) longer than about 70
// characters loses its middle, so that a box stays the width of a box however
// long a path it names; `shortened` tells whether any did (the box then keeps
// the whole text in its details). A box's text can always be selected.
QString ShortenLongWords(const QString& text, bool* shortened);

// Replaces the boxes, e.g. by a recorder in tests; an empty handler restores them.
using MessageHandler = std::function<void(QWidget* parent, const ShellMessage& message)>;
void SetMessageHandler(MessageHandler handler);

// The interface text of `key` in `section` of the selected language.
QString UiText(const char* section, const char* key);

// The first `count` of `lines`, then "MsgBox"/"AndMoreFiles" with the number of
// the others when there are more.
QStringList FirstLinesAndMore(const QStringList& lines, int count);

// The caption of every message box: "MsgBox"/"Info".
QString InfoCaption();
