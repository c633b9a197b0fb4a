/*
 * Fills the profile picker from two sources. core::LoadProfileFolders merges the records of
 * several folders into the store's block, and the icon catalogue supplies the pictures.
 * core::GroupProfiles decides the headings and the row order. Each leaf row carries its record's
 * block index. A pick or an accepted Settings dialog replaces store_->current and emits
 * currentChanged, and WriteBack saves that record's name.
 */
#include "converter/shell/profiles/profile_catalogue.h"

#include <QFile>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "converter/core/profile_catalogue.h"
#include "converter/core/settings.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/profiles/audio_profile_setting_dlg.h"
#include "converter/skin/tree_combo_box.h"
#include "presetlib/record_text.h"
#include "xml/xml_parse.h"

namespace {

constexpr int kPickerDropHeight = 255;

// The position of the first equal key; a key that is not listed gives 0.
int IconNumber(const std::vector<std::string>& keys, const std::string& key) {
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? 0 : static_cast<int>(found - keys.begin());
}

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

CProfileCatalogue::CProfileCatalogue(CTreeComboBox* picker, QWidget* dialogParent, QObject* parent)
    : QObject(parent),
      picker_(picker),
      dialogParent_(dialogParent),
      store_(std::make_unique<ProfileStore>()) {
    // The zeroed store starts with an empty block and an all-zero current record.
    std::memset(store_.get(), 0, sizeof(ProfileStore));
    // Every pick in the drop-down ends in TakeCurrentFromPicker.
    connect(picker_, &CTreeComboBox::chosen, this, &CProfileCatalogue::OnChosen);
}

CProfileCatalogue::~CProfileCatalogue() = default;

bool CProfileCatalogue::Build(const std::string& programFolder, const std::string& defaultProfile,
                              const std::vector<std::string>& moreFolders) {
    // A user's own profiles follow the shipped ones, as far as the block holds.
    std::vector<std::string> profileFolders{programFolder + "Profiles/"};
    for (const std::string& folder : moreFolders) {
        // The program folder is skipped among the extra folders so that its profiles are not
        // listed twice.
        if (folder != programFolder) profileFolders.push_back(folder + "Profiles/");
    }
    // The result is the number of records that did not fit; the message reports it with the block
    // capacity.
    const int leftOut = core::LoadProfileFolders(profileFolders, store_->block);
    if (leftOut > 0) {
        // Said once, at start-up; the log has it too.
        ShowMessage(dialogParent_,
                    ShellMessage{
                        MessageIcon::Warning, InfoCaption(),
                        UiText("MsgBox", "ProfilesLeftOut").arg(leftOut).arg(kProfileBlockCapacity),
                        QString()});
    }

    XMLParse icons;
    if (!icons.LoadDocument(programFolder + "Profiles/icon/Config.xml")) {
        ShowMessage(dialogParent_,
                    ShellMessage{MessageIcon::None, InfoCaption(),
                                 QStringLiteral("Initial Profiles failed!"), QString()});
        // Returns before any row is added, though the block stays loaded.
        return false;
    }

    std::vector<std::string> keys;
    const XMLNode list = icons.SelectNode(XMLNode(), "IconList", 0);
    // Without IconList there are no keys, and every row gets icon 0.
    const int iconCount = list ? icons.CountNodes("Icon", list) : 0;
    for (int i = 0; i < iconCount; ++i) {
        const XMLNode icon = icons.SelectNode(list, "Icon", i);
        // One text for both reads: an icon without "Path" names its "Name" as
        // its picture, one without "Name" has an empty key.
        std::string text;
        icons.GetNodeText("Name", icon, text);
        // Key i pairs with image i, so IconNumber's position is also the picker's image number.
        keys.push_back(text);
        icons.GetNodeText("Path", icon, text);
        // Only the chosen profile's picture shows at start; the rest are read
        // when the drop-down first opens.
        picker_->AddImageLater(PathText(programFolder + text), i);
    }

    for (const core::ProfileGroup& group : core::GroupProfiles(store_->block)) {
        // Reading front() requires every group from GroupProfiles to hold at least one record.
        const ProfileRecord& first = store_->block.records[group.records.front()];
        // A heading takes the group icon of its first record.
        QTreeWidgetItem* heading = picker_->AddItem(nullptr, QString::fromStdString(group.name),
                                                    IconNumber(keys, FieldText(first.groupIcon)));
        for (int i : group.records) {
            const ProfileRecord& record = store_->block.records[i];
            QTreeWidgetItem* row =
                picker_->AddItem(heading, QString::fromStdString(FieldText(record.name)),
                                 IconNumber(keys, FieldText(record.profileIcon)));
            // The block index is how TakeCurrentFromPicker finds the record again.
            CComboTree::SetItemData(row, i);
        }
    }
    picker_->ExpandGroups();
    picker_->SelectByText(QString::fromStdString(defaultProfile));
    // Copies the leaf row the picker left current; a heading or no row leaves the current record
    // as it was.
    TakeCurrentFromPicker();
    picker_->SetDropHeight(kPickerDropHeight);
    return true;
}

void CProfileCatalogue::TakeCurrentFromPicker() {
    const QTreeWidgetItem* row = picker_->DropDownTree()->currentItem();
    // Only leaf rows stand for records; headings have children.
    if (!row || row->childCount() > 0) return;
    const qint64 index = CComboTree::ItemData(row);
    // Item data outside the loaded records is ignored.
    if (index < 0 || index >= store_->block.count) return;
    store_->current = store_->block.records[index];
    emit currentChanged();
}

void CProfileCatalogue::OnChosen() {
    TakeCurrentFromPicker();
}

void CProfileCatalogue::OpenSettings() {
    // The dialog edits its own copy, so Cancel changes nothing.
    CAudioProfileSettingDlg dialog(store_->current, dialogParent_);
    if (dialog.exec() != QDialog::Accepted) return;
    store_->current = dialog.Record();
    emit currentChanged();
}

void CProfileCatalogue::WriteBack(Settings& settings) const {
    // Only the name is saved, so dialog edits to the current record are not carried to the next
    // start.
    settings.defProfile = FieldText(store_->current.name);
}
