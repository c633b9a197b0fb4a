#include "converter/shell/skins/skin_switch.h"

#include "converter/shell/dialogs/option_dlg.h"
#include "converter/shell/skins/main_window_skin.h"
#include "converter/shell/skins/skin_applier.h"
#include "converter/shell/skins/skin_catalogue.h"
#include "converter/shell/skins/skin_definition.h"
#include "converter/shell/skins/skin_dialog_look.h"
#include "converter/shell/skins/skin_extras.h"
#include "converter/shell/skins/skin_host.h"
#include "converter/shell/window/main_controls.h"

void SwitchSkin(ISkinHost& window, const std::string& skinName) {
    // The chosen name is used as it stands: an empty one names no skin folder.
    const std::string folder = InstalledSkinFolder(skinName);
    SkinDefinition definition;
    const bool readable =
        ReadSkinDefinition(SkinDefinitionFile(folder), kMainSkinSection, definition);
    const CMainControls& controls = window.Controls();
    // The colours and pictures beyond the controls follow only a skin that was read,
    // so an unreadable one keeps the whole old look.
    if (readable) {
        ApplySkinControls(folder, definition, [&controls](int id) { return controls.Find(id); });
        LoadSkinBackground(folder, definition, window.SkinBackground());
        window.ApplySkinExtras(LoadSkinExtras(folder, definition));
    }
    window.SetSkinName(skinName);
    window.SkinnedWindow().update();
}

void RunSkinOptions(ISkinHost& window) {
    QWidget& parent = window.SkinnedWindow();
    COptionDlg dialog(&parent);
    StyleSkinDialog(dialog, parent.palette());
    dialog.SetChosenSkin(window.SkinName());
    if (dialog.exec() != QDialog::Accepted) return;
    SwitchSkin(window, dialog.ChosenSkin());
}
