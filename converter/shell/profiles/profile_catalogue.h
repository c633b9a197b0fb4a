#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "presetlib/profile_record.h"

class CTreeComboBox;
class QWidget;
struct Settings;

// The profiles as the main window holds them: the block that LoadProfile fills
// (a count, then 128 records) followed by the current record, the working copy
// that Settings edits and every batch uses. The current record is all zero until
// a profile is chosen.
struct ProfileStore {
    ProfileBlock block;
    ProfileRecord current;
};

// Fills the profile picker from the profile block and the icon catalogue
// (Profiles/icon/Config.xml): groups in the order they first occur among the
// records, each group's profiles in record order, each row with its icon. Keeps
// the current record in step with the user's choice and lets Settings adjust it.
// Interface thread only.
class CProfileCatalogue : public QObject {
    Q_OBJECT
public:
    CProfileCatalogue(CTreeComboBox* picker, QWidget* dialogParent, QObject* parent = nullptr);
    ~CProfileCatalogue() override;

    // Loads the profiles of `programFolder` + "Profiles/" and fills the picker,
    // selecting the profile named `defaultProfile` (else the first one). Without
    // a readable icon catalogue it says "Initial Profiles failed!", leaves the
    // picker empty and returns false.
    // Profiles of `programFolder` come first, then those of each folder in
    // `moreFolders` (the user's own data folder) while the block has room.
    bool Build(const std::string& programFolder, const std::string& defaultProfile,
               const std::vector<std::string>& moreFolders = {});

    // The user picked a row: the chosen profile's record becomes the current one.
    void OnChosen();
    // The Settings button: the audio dialog on a copy of the current record,
    // which replaces it after OK.
    void OpenSettings();

    // Its name goes back to the settings as the profile of the next start.
    void WriteBack(Settings& settings) const;

    int Count() const { return store_->block.count; }
    const ProfileRecord& Record(int index) const { return store_->block.records[index]; }
    const ProfileRecord& Current() const { return store_->current; }
    ProfileRecord& Current() { return store_->current; }
    const ProfileStore& Store() const { return *store_; }
    CTreeComboBox* Picker() const { return picker_; }

signals:
    // The current record was replaced (a pick or Settings accepted).
    void currentChanged();

private:
    void TakeCurrentFromPicker();

    CTreeComboBox* picker_;
    QPointer<QWidget> dialogParent_;
    std::unique_ptr<ProfileStore> store_;
};
