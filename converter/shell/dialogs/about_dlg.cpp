#include "converter/shell/dialogs/about_dlg.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "converter/shell/dialogs/help_pages.h"
#include "converter/shell/skins/main_window_skin.h"
#include "converter/shell/window/version_text.h"

namespace {

constexpr int kIconSize = 64;

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/converter/icon.png")).pixmap(kIconSize, kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);

    m_productName = new QLabel(QString::fromUtf8(kProductTitle), this);
    m_productName->setObjectName(QStringLiteral("productName"));
    m_productName->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));

    m_version =
        new QLabel(QStringLiteral("Version: ") + QString::fromStdString(VersionText()), this);

    // The link opens the program's own pages, through the desktop.
    m_link = new QPushButton(QStringLiteral("Quillon Software on the web"), this);
    m_link->setObjectName(QStringLiteral("link"));
    m_link->setFlat(true);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setToolTip(QStringLiteral("Visit Quillon Software website!"));
    connect(m_link, &QPushButton::clicked, this, [] { OpenHelpPage(WebSitePath()); });

    m_legal =
        new QLabel(QStringLiteral("Copyright \u00A9 %1 Quillon Software. All rights reserved.")
                       .arg(QDate::currentDate().year()),
                   this);
    m_legal->setObjectName(QStringLiteral("muted"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &CAboutDlg::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 18, 20, 14);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    grid->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(m_productName, 0, 1);
    grid->addWidget(m_version, 1, 1);
    grid->addWidget(m_link, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_legal, 3, 1);
    grid->setRowMinimumHeight(4, 8);
    grid->addWidget(buttons, 5, 0, 1, 2);
    // Sized by its contents once the skin's look is on it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}
