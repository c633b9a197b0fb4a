/*
 * Loads the profile records into one fixed-capacity block, reads the icon catalogue, and fills the
 * tree picker with group headings and profile rows. Each profile row stores its record's index in
 * the block. A pick, or an accepted audio dialog, copies a record into store_->current and emits
 * currentChanged; WriteBack later saves that record's name. Build must run before picks or
 * Settings, since both read the block it fills and the rows it adds.
 */
#include "converter/shell/profile_catalogue.h"

#include <QFile>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "converter/shell/audio_profile_setting_dlg.h"
#include "converter/shell/profile_fields.h"
#include "converter/shell/settings.h"
#include "converter/shell/shell_message.h"
#include "converter/skin/tree_combo_box.h"
#include "xml/xml_parse.h"

namespace {

constexpr int kPickerDropHeight = 255;

// The position of the first equal key; a key that is not listed gives 0.
int IconNumber(const std::vector<std::string>& keys, const std::string& key) {
    // Index 0 doubles as the fallback, so an unknown key shows the catalogue's first icon. With
    // keys {"a", "b"}, "b" gives 1 and "c" gives 0.
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? 0 : static_cast<int>(found - keys.begin());
}

// Goes through the platform's file-name encoding, so non-ASCII bytes in a path reach the image
// loader as the file system spells them.
QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

CProfileCatalogue::CProfileCatalogue(CTreeComboBox* picker, QWidget* dialogParent, QObject* parent)
    : QObject(parent),
      picker_(picker),
      dialogParent_(dialogParent),
      store_(std::make_unique<ProfileStore>()) {
    // Zeroing the whole store makes the block count 0 and leaves the current record all zero until
    // a profile is taken.
    std::memset(store_.get(), 0, sizeof(ProfileStore));
    // Every pick in the drop-down ends in TakeCurrentFromPicker.
    connect(picker_, &CTreeComboBox::chosen, this, &CProfileCatalogue::OnChosen);
}

CProfileCatalogue::~CProfileCatalogue() = default;

bool CProfileCatalogue::Build(const std::string& programFolder, const std::string& defaultProfile,
                              const std::vector<std::string>& moreFolders) {
    const std::string profileFolder = programFolder + "Profiles/";
    LoadProfile(profileFolder.c_str(), &store_->block, "1");
    // The library never fills more than the block holds; a broken count is no
    // reason to read past it.
    store_->block.count = std::clamp(store_->block.count, 0, kProfileBlockCapacity);
    // A user's own profiles follow the shipped ones, as far as the block holds.
    for (const std::string& folder : moreFolders) {
        // The program folder's profiles are already in the block, and loading them again would
        // list them twice.
        if (folder == programFolder) continue;
        auto more = std::make_unique<ProfileBlock>();
        const std::string moreProfiles = folder + "Profiles/";
        LoadProfile(moreProfiles.c_str(), more.get(), "1");
        const int count = std::clamp(more->count, 0, kProfileBlockCapacity);
        // Appends until the main block is full, and later records are dropped without notice. With
        // a capacity of 128, 120 shipped profiles plus 20 more keep only the first 8 extra.
        for (int i = 0; i < count && store_->block.count < kProfileBlockCapacity; ++i)
            store_->block.records[store_->block.count++] = more->records[i];
    }

    XMLParse icons;
    if (!icons.LoadDocument(programFolder + "Profiles/icon/Config.xml")) {
        ShowMessage(dialogParent_,
                    ShellMessage{MessageIcon::None, InfoCaption(),
                                 QStringLiteral("Initial Profiles failed!"), QString()});
        // Returns before any row is added, although the block stays loaded.
        return false;
    }

    std::vector<std::string> keys;
    const XMLNode list = icons.SelectNode(XMLNode(), "IconList", 0);
    // A catalogue without IconList gives no keys, so every row then gets icon 0.
    const int iconCount = list ? icons.CountNodes("Icon", list) : 0;
    for (int i = 0; i < iconCount; ++i) {
        const XMLNode icon = icons.SelectNode(list, "Icon", i);
        // One text for both reads: an icon without "Path" names its "Name" as
        // its picture, one without "Name" has an empty key.
        std::string text;
        icons.GetNodeText("Name", icon, text);
        keys.push_back(text);
        icons.GetNodeText("Path", icon, text);
        // Image i pairs with keys[i], so the position IconNumber returns is also the image number.
        picker_->AddImage(PathText(programFolder + text), i);
    }

    std::vector<std::pair<std::string, QTreeWidgetItem*>> groups;
    for (int i = 0; i < store_->block.count; ++i) {
        const ProfileRecord& record = store_->block.records[i];
        const std::string group = FieldText(record.group);
        // The linear search keeps groups in the order they first occur; a sorted map would reorder
        // them.
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&group](const auto& row) { return row.first == group; });
        if (found == groups.end()) {
            // A heading takes the group icon of the first record that opens the group.
            QTreeWidgetItem* row = picker_->AddItem(nullptr, QString::fromStdString(group),
                                                    IconNumber(keys, FieldText(record.groupIcon)));
            found = groups.insert(groups.end(), {group, row});
        }
        QTreeWidgetItem* row =
            picker_->AddItem(found->second, QString::fromStdString(FieldText(record.name)),
                             IconNumber(keys, FieldText(record.profileIcon)));
        // The block index lets TakeCurrentFromPicker map a row back to its record.
        CComboTree::SetItemData(row, i);
    }
    picker_->ExpandGroups();
    picker_->SelectByText(QString::fromStdString(defaultProfile));
    // Copies whatever leaf row the picker left current; a heading or no current row leaves the
    // current record unchanged.
    TakeCurrentFromPicker();
    picker_->SetDropHeight(kPickerDropHeight);
    return true;
}

void CProfileCatalogue::TakeCurrentFromPicker() {
    const QTreeWidgetItem* row = picker_->DropDownTree()->currentItem();
    // Headings have children and no record behind them, so only leaf rows are taken.
    if (!row || row->childCount() > 0) return;
    const qint64 index = CComboTree::ItemData(row);
    // Item data outside the loaded records is ignored rather than used as an index.
    if (index < 0 || index >= store_->block.count) return;
    store_->current = store_->block.records[index];
    emit currentChanged();
}

void CProfileCatalogue::OnChosen() {
    TakeCurrentFromPicker();
}

void CProfileCatalogue::OpenSettings() {
    // The dialog edits its own copy, so Cancel leaves the current record untouched.
    CAudioProfileSettingDlg dialog(store_->current, dialogParent_);
    if (dialog.exec() != QDialog::Accepted) return;
    store_->current = dialog.Record();
    emit currentChanged();
}

void CProfileCatalogue::WriteBack(Settings& settings) const {
    settings.defProfile = FieldText(store_->current.name);
}
