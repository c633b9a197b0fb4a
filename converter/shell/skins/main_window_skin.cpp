/*
 * Applies a skin to the main window and lists the skin's picture files, each from one parsed
 * definition section per call. ApplyStartupSkin styles the controls and loads the background only
 * when the definition reads. It makes its hide and move adjustments in every case.
 * MainSkinPictureFiles only gathers names and loads nothing. ApplyFixedLook sets the title and
 * labels whatever the skin. The moves are relative, so each call of ApplyStartupSkin shifts the
 * rows again.
 */
#include "converter/shell/skins/main_window_skin.h"

#include <algorithm>

#include "converter/shell/skins/skin_applier.h"
#include "converter/shell/skins/skin_definition.h"
#include "converter/shell/skins/skin_extras.h"
#include "converter/shell/window/control_ids.h"
#include "converter/shell/window/main_controls.h"
#include "converter/skin/color_static.h"

namespace {

void HideAndDisable(QWidget* control) {
    // Each helper ignores a null control, so an id with no control is skipped.
    if (control == nullptr) return;
    control->setEnabled(false);
    control->hide();
}

void Hide(QWidget* control) {
    if (control != nullptr) control->hide();
}

void MoveUp(QWidget* control, int pixels) {
    if (control != nullptr) control->move(control->x(), control->y() - pixels);
}

void SetLabel(CColorStatic* label, const char* text, bool bold, int grey) {
    if (label == nullptr) return;
    label->SetText(QString::fromUtf8(text));
    label->SetFont(QStringLiteral("Verdana"), bold, false, false);
    // Equal red, green and blue give a neutral grey.
    label->SetColor(QColor(grey, grey, grey));
    label->update();
}

}  // namespace

SkinExtras ApplyStartupSkin(const std::string& skinName, const CMainControls& controls,
                            CBitmapEx& background) {
    namespace Id = ControlId;
    const std::string folder = SkinFolder(skinName);
    // Read once for the controls, the background and the extras.
    SkinDefinition definition;
    const bool readable =
        ReadSkinDefinition(SkinDefinitionFile(folder), kMainSkinSection, definition);
    if (readable) {
        // The applier looks up each control by id through the window's control table.
        ApplySkinControls(folder, definition, [&controls](int id) { return controls.Find(id); });
        LoadSkinBackground(folder, definition, background);
    }

    HideAndDisable(controls.Find(Id::kOptions));
    HideAndDisable(controls.Find(Id::kAddDvd));
    for (int id :
         {Id::kSubtitleLabel, Id::kAudioTrackLabel, Id::kSubtitleBox, Id::kAudioTrackBox}) {
        Hide(controls.Find(id));
    }
    // These run after ApplySkinControls has placed the controls, so they shift from the skin's
    // positions; with an unreadable skin they shift from wherever the controls already are.
    for (int id : {Id::kProfileLabel, Id::kProfilePicker, Id::kSettings}) {
        MoveUp(controls.Find(id), 10);
    }
    for (int id : {Id::kOutputLabel, Id::kOutputEdit, Id::kBrowse, Id::kOpen}) {
        MoveUp(controls.Find(id), 5);
    }
    // An unreadable skin gives default extras.
    return readable ? LoadSkinExtras(folder, definition) : SkinExtras();
}

std::vector<QString> MainSkinPictureFiles(const std::string& skinFolder) {
    SkinDefinition definition;
    if (!ReadSkinDefinition(SkinDefinitionFile(skinFolder), kMainSkinSection, definition))
        return {};
    // In the order the window loads them.
    std::vector<std::string> names;
    for (const SkinButtonEntry& entry : definition.buttons) names.push_back(entry.filePath);
    for (const SkinStaticEntry& entry : definition.statics) names.push_back(entry.filePath);
    names.push_back(definition.backgroundPath);
    for (const std::string* name :
         {&definition.previewIdlePath, &definition.sliderChannelPath, &definition.sliderFilledPath,
          &definition.sliderThumbPath, &definition.sliderPressedThumbPath}) {
        names.push_back(*name);
    }
    std::vector<QString> files;
    for (const std::string& name : names) {
        // Entries the definition leaves empty are skipped.
        if (name.empty()) continue;
        const QString file = QString::fromStdString(skinFolder + name);
        // Duplicates keep their first position, so two buttons that name the same picture give one
        // entry.
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    return files;
}

void ApplyFixedLook(const CMainControls& controls) {
    namespace Id = ControlId;
    // 250 is near-white for the title on the skin's header; 20 is near-black for the labels.
    constexpr int kTitleGrey = 250;
    constexpr int kLabelGrey = 20;
    if (CColorStatic* title = controls.Label(Id::kTitle)) {
        SetLabel(title, kProductTitle, true, kTitleGrey);
        // The title's position is fixed and does not follow the skin.
        title->move(32, 6);
    }
    // SetLabel skips a null label, so a label the window lacks is passed over.
    SetLabel(controls.Label(Id::kSubtitleLabel), "Subtitle", false, kLabelGrey);
    SetLabel(controls.Label(Id::kProfileLabel), "Profile", false, kLabelGrey);
    SetLabel(controls.Label(Id::kOutputLabel), "Output", false, kLabelGrey);
    SetLabel(controls.Label(Id::kAudioTrackLabel), "Audio Track", false, kLabelGrey);
    // The time label starts with a zero placeholder in the format it keeps.
    SetLabel(controls.Label(Id::kTimeLabel), "00:00:00 / 00:00:00", false, kLabelGrey);
}
