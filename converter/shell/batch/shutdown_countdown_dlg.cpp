/*
 * Counts down once a second in a modal dialog and accepts when the count reaches zero. "Now"
 * accepts at once, and cancel, the default button, rejects. The constructor starts the timer and
 * shows the first count. Tick lowers the count, and ShowSecondsLeft writes the label and fills the
 * bar by the seconds already gone.
 */
#include "converter/shell/batch/shutdown_countdown_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/skins/dialog_look.h"

CShutdownCountdownDlg::CShutdownCountdownDlg(int seconds, QWidget* parent)
    : QDialog(parent), total_(seconds < 1 ? 1 : seconds), secondsLeft_(total_) {
    setWindowTitle(UiText("DlgTurnOff", "Title"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setMinimumWidth(360);
    layout->addWidget(text_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, total_);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(10);
    layout->addWidget(bar_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* now =
        buttons->addButton(UiText("DlgTurnOff", "btnNow"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(UiText("DlgTurnOff", "btnCancel"), QDialogButtonBox::RejectRole);
    now->setAutoDefault(false);
    // Enter presses the default button, so only a deliberate click on "now" cuts the countdown
    // short.
    cancel->setDefault(true);  // a stray Enter keeps the computer on
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ApplyDialogLook(this);
    setStyleSheet(styleSheet() + QStringLiteral(R"(
QProgressBar { background: #e4e1dc; border: 1px solid #d0ccc5; border-radius: 5px; }
QProgressBar::chunk { background: #2f6fd6; border-radius: 4px; }
)"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &CShutdownCountdownDlg::Tick);
    timer_->start();
    ShowSecondsLeft();
}

void CShutdownCountdownDlg::Tick() {
    // With 3 seconds, the ticks show 2 and then 1, and the third tick accepts. The timer is
    // stopped first so that no further tick arrives while the dialog closes.
    if (--secondsLeft_ <= 0) {
        timer_->stop();
        accept();
        return;
    }
    ShowSecondsLeft();
}

void CShutdownCountdownDlg::ShowSecondsLeft() {
    text_->setText(UiText("DlgTurnOff", "Countdown").arg(secondsLeft_));
    // The bar fills as time passes: with 10 seconds and 4 left it stands at 6 of 10.
    bar_->setValue(total_ - secondsLeft_);
}

bool CShutdownCountdownDlg::Confirm(int seconds, QWidget* parent) {
    CShutdownCountdownDlg dialog(seconds, parent);
    // exec runs its own event loop, so the timer keeps ticking while the caller waits here.
    return dialog.exec() == QDialog::Accepted;
}
