#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

// The about box: the program icon, the product name, "Version: " with the
// program's version, a link to the program's web site and a legal line.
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

private:
    QLabel* m_productName = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_link = nullptr;
    QLabel* m_legal = nullptr;
};
