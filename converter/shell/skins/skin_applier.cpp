/*
 * Places a window's controls from a skin. A definition section is read from the skin folder's
 * file, and its bitmap buttons, bitmap statics and window positions are applied to the controls a
 * ControlFinder returns, with each picture loaded relative to the folder. Entries are applied
 * buttons first, then statics, then window positions, so a position entry sets the final geometry
 * of any id that is also listed earlier. The background picture is loaded separately into a
 * CBitmapEx the caller holds.
 */
#include "converter/shell/skins/skin_applier.h"

#include "converter/shell/skins/skin_catalogue.h"
#include "converter/shell/skins/skin_definition.h"
#include "converter/skin/bitmap_ex.h"
#include "converter/skin/bmp_button.h"
#include "converter/skin/bmp_static.h"
#include "converter/skin/image_file.h"

namespace {

CBitmapEx LoadSkinPicture(const std::string& skinFolder, const std::string& filePath) {
    // A missing element names the folder itself, which loads nothing.
    return LoadImageFile(QString::fromStdString(skinFolder + filePath));
}

QRect ToRect(const SkinRect& rect) {
    return QRect(rect.left, rect.top, rect.length, rect.height);
}

void ApplyButton(const std::string& skinFolder, const SkinButtonEntry& entry, QWidget* control) {
    if (auto* button = qobject_cast<CBmpButton*>(control)) {
        button->SetPicture(LoadSkinPicture(skinFolder, entry.filePath));
        // Any other type leaves the button's kind as it was.
        if (entry.buttonType == 1) button->SetButtonKind(CBmpButton::kCheckButton);
    }
    control->setGeometry(ToRect(entry.rect));
    // Stacks the button above its siblings; statics are not raised.
    control->raise();
    // Every value other than 1 shows the button, so visibility is always set.
    control->setVisible(entry.buttonShowHide != 1);
}

void ApplyStatic(const std::string& skinFolder, const SkinStaticEntry& entry, QWidget* control,
                 const ControlFinder& find) {
    // A parentId of 0 keeps the current parent.
    if (entry.parentId != 0) {
        QWidget* parent = find(entry.parentId);
        // A control cannot move into itself or into one of its own children.
        if (parent != nullptr && parent != control && !control->isAncestorOf(parent) &&
            parent != control->parentWidget()) {
            const bool hidden = control->isHidden();
            control->setParent(parent);  // hides it; its own visibility is kept below
            control->setVisible(!hidden);
        }
    }
    if (auto* picture = qobject_cast<CBmpStatic*>(control)) {
        picture->SetPicture(LoadSkinPicture(skinFolder, entry.filePath));
        picture->SetStretchValues(entry.extendnx, entry.extendny);
    }
    // Set after any move, so the rect is read in the new parent's coordinates.
    control->setGeometry(ToRect(entry.rect));
}

}  // namespace

std::string SkinFolder(const std::string& skinName) {
    return InstalledSkinFolder(skinName.empty() ? std::string("Default") : skinName);
}

void ApplySkinControls(const std::string& skinFolder, const ControlFinder& find,
                       const std::string& section) {
    SkinDefinition definition;
    if (!ReadSkinDefinition(SkinDefinitionFile(skinFolder), section, definition)) return;
    ApplySkinControls(skinFolder, definition, find);
}

void ApplySkinControls(const std::string& skinFolder, const SkinDefinition& definition,
                       const ControlFinder& find) {
    for (const SkinButtonEntry& entry : definition.buttons) {
        if (QWidget* control = find(entry.id)) ApplyButton(skinFolder, entry, control);
    }
    for (const SkinStaticEntry& entry : definition.statics) {
        if (QWidget* control = find(entry.id)) ApplyStatic(skinFolder, entry, control, find);
    }
    for (const SkinWindowPos& entry : definition.windowPositions) {
        if (QWidget* control = find(entry.id)) control->setGeometry(ToRect(entry.rect));
    }
}

void LoadSkinBackground(const std::string& skinFolder, CBitmapEx& holder,
                        const std::string& section) {
    SkinDefinition definition;
    if (!ReadSkinDefinition(SkinDefinitionFile(skinFolder), section, definition)) return;
    LoadSkinBackground(skinFolder, definition, holder);
}

void LoadSkinBackground(const std::string& skinFolder, const SkinDefinition& definition,
                        CBitmapEx& holder) {
    // Assigned whenever the definition was read, so a section that names no background replaces an
    // earlier picture with an empty one.
    holder = LoadSkinPicture(skinFolder, definition.backgroundPath);
}
