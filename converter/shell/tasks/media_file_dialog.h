#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// The file dialog of the Add button: several files at once, the two filter
// entries "All Supported Media Files" and "All Files". It opens in the
// folder of the last choice made while the program runs.
// Interface thread only.
class CMediaFileDialog {
public:
    // The chosen paths in the dialog's order; empty when cancelled.
    QStringList Choose(QWidget* parent);

    // The file system bytes of a chosen path. The dialog holds names as text,
    // in which bytes that are not UTF-8 were replaced; such a name is found
    // again in its folder when exactly one entry there shows as it does.
    static std::string FileSystemBytes(const QString& path);
    // The same for every path of a choice, each folder listed at most once.
    static std::vector<std::string> FileSystemBytes(const QStringList& paths);

    // The filter as Qt writes it: entries separated by ";;".
    static QString Filter();

    // Replaces the dialog (tests); an empty function restores it.
    using Chooser = std::function<QStringList(QWidget* parent, const QString& folder)>;
    static void SetChooser(Chooser chooser);

    const QString& LastFolder() const { return lastFolder_; }

private:
    QString lastFolder_;
};
