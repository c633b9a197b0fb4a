/*
 * Styles a dialog with one Qt style sheet for its labels, group boxes, fields, combo lists and
 * push buttons. It then removes the icons from every dialog button box the dialog already holds.
 * Call it after the buttons exist, because button boxes added later keep their icons.
 */
#include "converter/shell/skins/dialog_look.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>

void ApplyDialogLook(QDialog* dialog) {
    // A light warm grey base with one blue accent, as the main window's panels.
    dialog->setStyleSheet(QStringLiteral(R"(
QDialog { background: #f4f3f1; color: #23262b; }
QLabel { color: #23262b; }
QLabel[role="hint"] { color: #7a7f87; }
QGroupBox { border: 1px solid #d6d3ce; border-radius: 6px; margin-top: 10px; padding: 10px 8px 8px 8px; background: #fbfaf9; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #4a5059; font-weight: 600; }
QLineEdit, QComboBox { background: #ffffff; border: 1px solid #c9c5bf; border-radius: 4px; padding: 3px 6px; min-height: 20px; color: #23262b; selection-background-color: #2f6fd6; }
QLineEdit:focus, QComboBox:focus { border: 1px solid #2f6fd6; }
QLineEdit:read-only { background: #eeece9; color: #4a5059; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 22px; border: none; }
QComboBox::down-arrow { image: url(:/converter/combo-arrow.png); width: 10px; height: 6px; }
QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }
QComboBox QAbstractItemView { background: #ffffff; border: 1px solid #c9c5bf; selection-background-color: #2f6fd6; selection-color: #ffffff; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #eceae6); border: 1px solid #c3bfb8; border-radius: 5px; padding: 5px 18px; min-width: 64px; color: #23262b; }
QPushButton:hover { background: #ffffff; border-color: #9fb8e0; }
QPushButton:pressed { background: #e2dfda; }
QPushButton:default { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b7be0, stop:1 #2a63c4); border: 1px solid #2458ad; color: #ffffff; font-weight: 600; }
QPushButton:default:hover { background: #3f82ea; }
QPushButton:default:pressed { background: #2556a8; }
)"));
    // Text-only buttons, as on the main window: the style's stock pictures on
    // OK and Cancel look out of place there.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        // An empty QIcon clears whatever picture the style put on the button.
        for (QAbstractButton* button : box->buttons()) button->setIcon(QIcon());
    }
}
