#pragma once

#include <QLabel>

// A slim line across the bottom of its parent that says what is being worked
// on ("Reading files: 3 of 20"), shown only while there is work. It keeps to
// the bottom edge when the parent is resized.
// Interface thread only.
class CBusyLine : public QLabel {
    Q_OBJECT
public:
    explicit CBusyLine(QWidget* parent);

    void ShowProgress(int done, int total);
    // While folders are walked: how many media files were found so far.
    void ShowFound(int found);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void ShowText(const QString& text);
    void Place();
};
