#pragma once

#include <QDialog>
#include <QString>

#include "converter/engine/task/media_record.h"

class QLineEdit;
class QLabel;

// Cuts one task to a part of its media: shows the file and its length and
// takes a start and an end time as HH:MM:SS in two masked boxes (six digit
// places, fixed colons, an empty place reads as 0). OK checks the start, then
// the end, against the format (minutes and seconds up to 60), then that the end
// lies after the start and not beyond the length; a failed check shows its
// message and the dialog stays open with the input. Only after every check
// passes are trimStart and trimEnd written.
// Interface thread only.
class CTrimSettingDlg : public QDialog {
    Q_OBJECT
public:
    // `task` must outlive the dialog; it changes only when the dialog is accepted.
    explicit CTrimSettingDlg(engine::CMediaRecord& task, QWidget* parent = nullptr);

    QLineEdit* StartBox() const { return startBox_; }
    QLineEdit* EndBox() const { return endBox_; }
    QLineEdit* TotalBox() const { return totalBox_; }
    QString MediaText() const;

    // The text a masked box hands over: all eight places, colons included.
    static QString BoxText(const QLineEdit* box);

public slots:
    void accept() override;

private:
    engine::CMediaRecord& task_;
    QLabel* media_ = nullptr;
    QLineEdit* totalBox_ = nullptr;
    QLineEdit* startBox_ = nullptr;
    QLineEdit* endBox_ = nullptr;
};
