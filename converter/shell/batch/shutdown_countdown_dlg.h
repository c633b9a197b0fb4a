#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The last chance before the computer turns off at the end of a batch: a
// visible countdown that the user can cancel (or cut short). Other programs'
// unsaved work must not be thrown away by a batch that ended at night.
// Interface thread only.
class CShutdownCountdownDlg : public QDialog {
    Q_OBJECT

public:
    CShutdownCountdownDlg(int seconds, QWidget* parent);

    int SecondsLeft() const { return secondsLeft_; }

    // Shows the countdown modally; true when it ran out or the user chose to
    // turn off now, false when it was cancelled.
    static bool Confirm(int seconds, QWidget* parent);

private:
    void Tick();
    void ShowSecondsLeft();

    int total_;
    int secondsLeft_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QTimer* timer_ = nullptr;
};
