/*
 * Creates each template control as a child of the given window, in table order, and records every
 * one that has an id in m_byId. Create picks the widget class from the template kind. PixelRect
 * converts the rectangle and caps drop-down lists at one line. The typed getters look the id up
 * with Find and cast with qobject_cast, so an unknown id and a widget of another class both give
 * null. TemplateText reads only the static table and needs no instance.
 */
#include "converter/shell/window/main_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "converter/shell/window/control_ids.h"
#include "converter/shell/window/dialog_template.h"
#include "converter/skin/bitmap_slider.h"
#include "converter/skin/bmp_button.h"
#include "converter/skin/bmp_static.h"
#include "converter/skin/color_static.h"
#include "converter/skin/column_tree_ctrl.h"
#include "converter/skin/tree_combo_box.h"

namespace {

// A closed drop-down list is one line high whatever drop height the template gives.
constexpr int kClosedComboHeight = 14;

// Only plain combo boxes are capped; tree combo boxes keep their height. The subtitle box at top
// 262 with 50 units would be 507 - 426 = 81 pixels tall; with 14 units it is 449 - 426 = 23.
QRect PixelRect(const TemplateControl& control) {
    QRect units = control.dialogUnits;
    if (control.kind == TemplateKind::kComboBox && units.height() > kClosedComboHeight) {
        units.setHeight(kClosedComboHeight);
    }
    return DialogUnitsToPixels(units);
}

}  // namespace

CMainControls::CMainControls(QWidget* window) {
    for (const TemplateControl& control : MainWindowTemplate()) {
        QWidget* widget = Create(window, static_cast<int>(control.kind), control.id,
                                 QString::fromUtf8(control.text));
        widget->setGeometry(PixelRect(control));
        // Every widget carries its id as a property, the group box included, which therefore holds
        // -1.
        widget->setProperty("controlId", control.id);
        // Only controls with an id get an object name and a map entry; a repeated id would replace
        // the earlier widget in the map.
        if (control.id != kNoId) {
            widget->setObjectName(QStringLiteral("control%1").arg(control.id));
            m_byId[control.id] = widget;
        }
        // Hidden entries still exist and can be found by id; they are only not shown.
        widget->setVisible(!control.hidden);
    }
}

// Skinned buttons, pictures and the seek slider take the id at construction. The texts of bitmap
// buttons, labels, pictures and the task list become accessible names, not shown text.
QWidget* CMainControls::Create(QWidget* window, int kind, int id, const QString& text) {
    switch (static_cast<TemplateKind>(kind)) {
        case TemplateKind::kBmpButton: {
            auto* button = new CBmpButton(window, id);
            button->setAccessibleName(text);
            return button;
        }
        case TemplateKind::kColorStatic: {
            auto* label = new CColorStatic(window);
            label->setAccessibleName(text);
            // Labels are part of the surface: presses on them move the window.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            return label;
        }
        case TemplateKind::kBmpStatic: {
            auto* picture = new CBmpStatic(window, id);
            picture->setAccessibleName(text);
            // Like the labels, the picture lets presses through to the window beneath it.
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            return picture;
        }
        case TemplateKind::kBitmapSlider:
            // The seek slider gets no text; the tree combo box takes its text as a constructor
            // argument.
            return new CBitmapSlider(window, id);
        case TemplateKind::kTreeComboBox:
            return new CTreeComboBox(window, text);
        case TemplateKind::kColumnTreeCtrl: {
            auto* list = new CColumnTreeCtrl(window);
            list->setAccessibleName(text);
            return list;
        }
        case TemplateKind::kPushButton: {
            auto* button = new QPushButton(text, window);
            // Enter must never press a button of this window.
            button->setAutoDefault(false);
            button->setDefault(false);
            // Tab focus only: clicking the button does not take focus from the control that has
            // it.
            button->setFocusPolicy(Qt::TabFocus);
            return button;
        }
        case TemplateKind::kLineEdit:
            return new QLineEdit(window);
        case TemplateKind::kComboBox:
            return new QComboBox(window);
        case TemplateKind::kTrackBar:
            return new QSlider(Qt::Horizontal, window);
        case TemplateKind::kStatic:
            return new QLabel(text, window);
        case TemplateKind::kGroupBox:
            return new QGroupBox(text, window);
    }
    // Reached only for a value outside the enum, since every listed kind returns; a blank widget
    // keeps the constructor from receiving null.
    return new QWidget(window);
}

// Uses find rather than operator[], so looking up an unknown id adds no entry.
QWidget* CMainControls::Find(int id) const {
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

// qobject_cast gives null both for a null widget and for one of another class, so the typed
// getters need no separate check.
CBmpButton* CMainControls::Button(int id) const {
    return qobject_cast<CBmpButton*>(Find(id));
}

CColorStatic* CMainControls::Label(int id) const {
    return qobject_cast<CColorStatic*>(Find(id));
}

QPushButton* CMainControls::PlainButton(int id) const {
    return qobject_cast<QPushButton*>(Find(id));
}

QComboBox* CMainControls::ComboBox(int id) const {
    return qobject_cast<QComboBox*>(Find(id));
}

// The fixed-id getters return non-null only while the template gives that id the matching kind.
CBmpStatic* CMainControls::Icon() const {
    return qobject_cast<CBmpStatic*>(Find(ControlId::kIcon));
}

CColumnTreeCtrl* CMainControls::TaskList() const {
    return qobject_cast<CColumnTreeCtrl*>(Find(ControlId::kTaskList));
}

CTreeComboBox* CMainControls::ProfilePicker() const {
    return qobject_cast<CTreeComboBox*>(Find(ControlId::kProfilePicker));
}

QLineEdit* CMainControls::OutputEdit() const {
    return qobject_cast<QLineEdit*>(Find(ControlId::kOutputEdit));
}

CBitmapSlider* CMainControls::SeekSlider() const {
    return qobject_cast<CBitmapSlider*>(Find(ControlId::kSeekSlider));
}

QSlider* CMainControls::TrackBar() const {
    return qobject_cast<QSlider*>(Find(ControlId::kTrackBar));
}

// Linear scan in which the first entry with the id wins; an unknown id returns an empty string,
// the same as a control whose text is empty.
QString CMainControls::TemplateText(int id) {
    for (const TemplateControl& control : MainWindowTemplate()) {
        if (control.id == id) return QString::fromUtf8(control.text);
    }
    return {};
}
