#pragma once

#include <QString>
#include <map>

class CBitmapSlider;
class CBmpButton;
class CBmpStatic;
class CColorStatic;
class CColumnTreeCtrl;
class CTreeComboBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

// The controls of the main window's template, created by id as children of one
// window and placed at their template rectangles. The window owns them (Qt
// parent); this only finds them. User-interface thread only.
class CMainControls {
public:
    // Creates every control of the template inside `window`.
    explicit CMainControls(QWidget* window);

    // The control with `id`, or null when the template has none.
    QWidget* Find(int id) const;
    // Every control with an id, by id.
    const std::map<int, QWidget*>& All() const { return m_byId; }

    // Typed access; null when the id is not of that kind.
    CBmpButton* Button(int id) const;
    CColorStatic* Label(int id) const;
    QPushButton* PlainButton(int id) const;
    QComboBox* ComboBox(int id) const;
    CBmpStatic* Icon() const;
    CColumnTreeCtrl* TaskList() const;
    CTreeComboBox* ProfilePicker() const;
    QLineEdit* OutputEdit() const;
    CBitmapSlider* SeekSlider() const;
    QSlider* TrackBar() const;

    // The text the template gives control `id` (empty when none).
    static QString TemplateText(int id);

private:
    QWidget* Create(QWidget* window, int kind, int id, const QString& text);

    std::map<int, QWidget*> m_byId;
};
