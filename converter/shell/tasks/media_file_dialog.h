#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The file dialog of the Add button: several files at once, the two filter
// entries "All Supported Media Files" and "All Files". It opens in the
// folder of the last choice made while the program runs.
// Interface thread only.
class CMediaFileDialog {
public:
    // The chosen paths in the dialog's order; empty when cancelled.
    QStringList Choose(QWidget* parent);

    // The filter as Qt writes it: entries separated by ";;".
    static QString Filter();

    // Replaces the dialog (tests); an empty function restores it.
    using Chooser = std::function<QStringList(QWidget* parent, const QString& folder)>;
    static void SetChooser(Chooser chooser);

    const QString& LastFolder() const { return lastFolder_; }

private:
    QString lastFolder_;
};
