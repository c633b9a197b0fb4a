#pragma once

#include <QDialog>
#include <string>

class QComboBox;

// The skin choice: a drop-down list of the installed skins. The caller sets
// ChosenSkin() to the skin in use before showing it; after OK, ChosenSkin() is
// the selected entry (empty when none was selected). Cancel reads nothing.
class COptionDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kSkinListId = 1044;

    explicit COptionDlg(QWidget* parent = nullptr);

    std::string& ChosenSkin() { return m_chosenSkin; }
    void SetChosenSkin(const std::string& name) { m_chosenSkin = name; }

    // Lists the installed skins and selects the entry that begins with the chosen
    // skin; runs when the dialog is shown, and may be called directly.
    void InitDialog();
    QComboBox* SkinList() const { return m_skinList; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_skinList = nullptr;
    std::string m_chosenSkin;
    bool m_initialised = false;
};
