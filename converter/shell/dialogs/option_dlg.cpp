/*
 * Builds a modal dialog with one skin drop-down and OK/Cancel. On the first show the list is
 * filled from the installed skins, with the entry matching m_chosenSkin selected. accept() writes
 * the selected name back to m_chosenSkin before closing, and Cancel leaves m_chosenSkin as it was.
 */
#include "converter/shell/dialogs/option_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "converter/shell/skins/skin_catalogue.h"

COptionDlg::COptionDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("Skin Setting"), this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(16, 14, 16, 10);
    grid->setHorizontalSpacing(12);
    auto* label = new QLabel(QStringLiteral("Skin:"), group);
    m_skinList = new QComboBox(group);
    m_skinList->setObjectName(QStringLiteral("skinList"));
    m_skinList->setMinimumWidth(180);
    label->setBuddy(m_skinList);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_skinList, 0, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // Each standard button gets an empty icon, so only its text shows.
    for (QAbstractButton* button : buttons->buttons()) button->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // SetFixedSize keeps the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void COptionDlg::InitDialog() {
    // The flag is set first so that showEvent does not list the skins again, also when InitDialog
    // was called directly before the dialog is shown; later shows keep the list as built.
    m_initialised = true;
    m_skinList->clear();
    const std::vector<std::string> names = InstalledSkins();
    for (const std::string& name : names) m_skinList->addItem(QString::fromStdString(name));
    m_skinList->setCurrentIndex(FirstEntryBeginningWith(names, m_chosenSkin));
}

void COptionDlg::showEvent(QShowEvent* event) {
    if (!m_initialised) InitDialog();
    QDialog::showEvent(event);
}

void COptionDlg::accept() {
    // An index of -1 means no entry is selected, e.g. with no skins installed, and gives an empty
    // name.
    m_chosenSkin =
        m_skinList->currentIndex() < 0 ? std::string() : m_skinList->currentText().toStdString();
    QDialog::accept();
}
