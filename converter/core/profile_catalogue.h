#pragma once

#include <memory>
#include <string>
#include <vector>

#include "presetlib/profile_record.h"

namespace core {

// One heading of the profile picker and the profiles under it.
struct ProfileGroup {
    std::string name;
    std::vector<int> records;  // indexes into the block
};

// Reads the profiles of each folder of `profileFolders` (each with a trailing
// '/', normally a program folder + "Profiles/") through LoadProfile, in order:
// the first fills `block`, each further one is added after it while the block
// has room. The count never exceeds the block, however the library set it.
// Returns how many readable profiles were left out because the block was full.
int LoadProfileFolders(const std::vector<std::string>& profileFolders, ProfileBlock& block);

// The groups in the order in which they first occur among the records, each
// group's profiles in record order: the order that every front end shows.
std::vector<ProfileGroup> GroupProfiles(const ProfileBlock& block);

// The profiles of some folders as data: the groups in display order, a profile
// found by name, the default one. Plain C++, for any front end.
class ProfileCatalogue {
public:
    explicit ProfileCatalogue(const std::vector<std::string>& profileFolders);

    int Count() const { return block_->count; }
    const ProfileRecord& Record(int index) const { return block_->records[index]; }
    const std::vector<ProfileGroup>& Groups() const { return groups_; }
    // Readable profiles that did not fit into the block (kProfileBlockCapacity).
    int LeftOut() const { return leftOut_; }

    // Index of the profile named exactly `name`, or -1.
    int Find(const std::string& name) const;

    // The profile a run uses when none is named: the one named `defaultName`
    // (the program's last profile) when it exists, else the first profile of
    // the first group; -1 when there are no profiles.
    int DefaultIndex(const std::string& defaultName) const;

private:
    std::unique_ptr<ProfileBlock> block_;
    std::vector<ProfileGroup> groups_;
    int leftOut_ = 0;
};

}  // namespace core
