/*
 * Builds the about box and the problem-report text. Details gathers, one item a line, the program
 * version, the run-time and build-time Qt versions, the encoder's first version line, the system
 * and the log folder. The constructor lays out the icon, labels, link and buttons in a grid. It
 * wires the link to the help page opener and "Copy details" to the clipboard, which receives
 * Details at each click.
 */
#include "converter/shell/dialogs/about_dlg.h"

#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>

#include "converter/engine/encoder/encoder_program.h"
#include "converter/engine/encoder/encoder_version.h"
#include "converter/shell/dialogs/help_pages.h"
#include "converter/shell/skins/main_window_skin.h"
#include "converter/shell/window/version_text.h"
#include "platform/user_folders.h"

namespace {

constexpr int kIconSize = 64;

// The first line of the encoder's own version report ("ffmpeg version 5.1.6-0+deb12u1 ...").
QString EncoderVersionLine() {
    // Read again at every call of Details, so each copy reflects the encoder as it is found at
    // that moment.
    const engine::EncoderVersion version = engine::ReadEncoderVersion();
    switch (version.answer) {
        case engine::EncoderVersion::Answer::kNotStarted:
            // When the encoder never started, the line names what EncoderProgram gives, so the
            // report shows which program was looked for.
            return QStringLiteral("ffmpeg: not found (%1)")
                .arg(QString::fromStdString(engine::EncoderProgram()));
        case engine::EncoderVersion::Answer::kSilent:
            return QStringLiteral("ffmpeg: did not answer");
        case engine::EncoderVersion::Answer::kGiven:
            break;
    }
    // An answer with an empty first line is also reported as not found. The line is decoded with
    // the local 8-bit encoding, the encoder's own output encoding.
    return version.firstLine.empty() ? QStringLiteral("ffmpeg: not found")
                                     : QString::fromLocal8Bit(version.firstLine.c_str());
}

}  // namespace

QString CAboutDlg::Details() {
    QStringList lines;
    lines << QString::fromUtf8(kProductTitle) + QStringLiteral(" ") +
                 QString::fromStdString(VersionText());
    lines
        << QStringLiteral("Qt %1 (built with %2)").arg(qVersion(), QStringLiteral(QT_VERSION_STR));
    lines << EncoderVersionLine();
    lines << QStringLiteral("System: %1, kernel %2, %3")
                 .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
                      QSysInfo::currentCpuArchitecture());
    lines << QStringLiteral("Log folder: ") + QString::fromStdString(platform::LogFolder());
    return lines.join(QLatin1Char('\n'));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    auto* icon = new QLabel(this);
    // The icon is drawn at kIconSize in both directions and the label is fixed to that size, so
    // the grid gives it a square cell.
    icon->setPixmap(QIcon(QStringLiteral(":/converter/icon.bmp")).pixmap(kIconSize, kIconSize));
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
    connect(m_link, &QPushButton::clicked, this, [this] { OpenHelpPage(this, WebSitePath()); });

    // The year comes from the current date each time the dialog is built.
    m_legal =
        new QLabel(QStringLiteral("Copyright \u00A9 %1 Quillon Software. All rights reserved.")
                       .arg(QDate::currentDate().year()),
                   this);
    m_legal->setObjectName(QStringLiteral("muted"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // An empty icon removes any icon the style would put on the OK button.
    buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &CAboutDlg::accept);
    m_copy = buttons->addButton(QStringLiteral("Copy details"), QDialogButtonBox::ActionRole);
    m_copy->setObjectName(QStringLiteral("copyDetails"));
    m_copy->setToolTip(
        QStringLiteral("Copies the version, the Qt and ffmpeg versions, the system and the log "
                       "folder, for a problem report"));
    // The click copies Details and shows "Copied", and after 2 seconds the caption goes back. The
    // timer's context is the button, so the reset does not run once the button is gone.
    connect(m_copy, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(Details());
        m_copy->setText(QStringLiteral("Copied"));
        QTimer::singleShot(2000, m_copy,
                           [button = m_copy] { button->setText(QStringLiteral("Copy details")); });
    });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 18, 20, 14);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    // The icon spans rows 0 to 3 of the first column. Row 4 is an 8-pixel gap, and the buttons run
    // across both columns in row 5.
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
