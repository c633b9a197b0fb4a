#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

// The about box: the program icon, the product name, "Version: " with the
// program's version, a link to the program's web site and a legal line, and
// "Copy details", which puts what a problem report needs on the clipboard.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLinkId = 1039;
    static constexpr int kProductNameId = 1047;
    static constexpr int kVersionId = 1048;

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* ProductName() const { return m_productName; }
    QLabel* VersionLabel() const { return m_version; }
    QPushButton* Link() const { return m_link; }
    QLabel* LegalLine() const { return m_legal; }
    QPushButton* CopyDetailsButton() const { return m_copy; }

    // What a problem report needs, one item a line: the program's version,
    // the Qt and ffmpeg versions, the system, the log folder.
    static QString Details();

private:
    QLabel* m_productName = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_link = nullptr;
    QLabel* m_legal = nullptr;
    QPushButton* m_copy = nullptr;
};
