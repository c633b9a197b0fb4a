/*
 * Builds a dialog that edits one task's trim times: a read-only box shows the task's duration, and
 * two masked boxes hold the start and the end. accept() reads both boxes as displayed and checks
 * them through core::CheckTrimTimes, using the duration as the bound unless the task's length is
 * unknown. It writes the times into the task only when the check passes; otherwise it shows the
 * check's message and stays open.
 */
#include "converter/shell/dialogs/trim_setting_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "converter/core/trim_times.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/skins/dialog_look.h"

namespace {

// Six digit places and two fixed colons; an empty place shows, and reads, as 0.
constexpr const char* kTimeMask = "99:99:99;0";

// The mask is set before the text, so the text is laid into the mask's places.
QLineEdit* TimeBox(const std::string& text, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setInputMask(QString::fromLatin1(kTimeMask));
    box->setText(QString::fromStdString(text));
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QLabel* Hint(const char* text, QWidget* parent) {
    auto* hint = new QLabel(QString::fromLatin1(text), parent);
    // The "role" property lets a style sheet pick the hints out with a [role="hint"] selector.
    hint->setProperty("role", "hint");
    return hint;
}

}  // namespace

CTrimSettingDlg::CTrimSettingDlg(engine::CMediaRecord& task, QWidget* parent)
    : QDialog(parent), task_(task) {
    setWindowTitle(QStringLiteral("Trim Setting"));
    const QString path = QString::fromStdString(task.sourcePath);
    // The label is plain text, so a path with markup-like characters shows as written.
    media_ = new QLabel(QStringLiteral("Media File: %1").arg(path), this);
    media_->setTextFormat(Qt::PlainText);
    media_->setWordWrap(true);
    media_->setMinimumWidth(330);

    totalBox_ = new QLineEdit(QString::fromStdString(task.duration), this);
    totalBox_->setReadOnly(true);
    totalBox_->setAlignment(Qt::AlignCenter);
    // Read-only and without focus, the total box is skipped by Tab and cannot be edited.
    totalBox_->setFocusPolicy(Qt::NoFocus);
    startBox_ = TimeBox(task.trimStart, this);
    endBox_ = TimeBox(task.trimEnd, this);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Total Time:"), this), 0, 0);
    grid->addWidget(totalBox_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Start Time:"), this), 1, 0);
    grid->addWidget(startBox_, 1, 1);
    grid->addWidget(Hint("Format: 00:01:00", this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("End Time:"), this), 2, 0);
    grid->addWidget(endBox_, 2, 1);
    grid->addWidget(Hint("Format: 00:10:00", this), 2, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTrimSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTrimSettingDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(14);
    layout->addWidget(media_);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    ApplyDialogLook(this);
    // Focus goes to the start box so typing starts there.
    startBox_->setFocus();
}

QString CTrimSettingDlg::MediaText() const {
    return media_->text();
}

QString CTrimSettingDlg::BoxText(const QLineEdit* box) {
    // displayText() keeps the empty places (shown as 0); text() would drop them.
    return box->displayText();
}

void CTrimSettingDlg::accept() {
    const std::string start = BoxText(startBox_).toStdString();
    const std::string end = BoxText(endBox_).toStdString();
    // A length the encoder did not know ("00:05:00" stands in for it) bounds nothing.
    const core::TrimCheck check = task_.lengthUnknown
                                      ? core::CheckTrimTimes(start, end)
                                      : core::CheckTrimTimes(start, end, task_.duration);
    // On failure the return skips QDialog::accept(), so the dialog stays open with both boxes as
    // typed and the task unchanged; core::MessageKey gives the MsgBox key of the failed check.
    if (check != core::TrimCheck::kOk) {
        ShowMessage(this, ShellMessage{MessageIcon::None, InfoCaption(),
                                       UiText("MsgBox", core::MessageKey(check)), QString()});
        return;
    }
    // The times are written only here, after the check, so Cancel or a failed check never alters
    // the task.
    task_.trimStart = start;
    task_.trimEnd = end;
    QDialog::accept();
}
