/*
 * Loads profile records from several folders into one fixed-capacity block, counting those that
 * did not fit, then groups record indexes by their group field. ProfileCatalogue does the loading
 * and grouping once in its constructor. Find and DefaultIndex search the groups afterwards, so
 * lookups follow display order rather than record order.
 */
#include "converter/core/profile_catalogue.h"

#include <algorithm>

#include "presetlib/record_text.h"

namespace core {

int LoadProfileFolders(const std::vector<std::string>& profileFolders, ProfileBlock& block) {
    bool first = true;
    int leftOut = 0;
    for (const std::string& folder : profileFolders) {
        if (first) {
            // A negative return from LoadProfile adds nothing to the count of profiles left out.
            leftOut += std::max(0, LoadProfile(folder.c_str(), &block, "1"));
            block.count = std::clamp(block.count, 0, kProfileBlockCapacity);
            first = false;
            continue;
        }
        auto more = std::make_unique<ProfileBlock>();
        leftOut += std::max(0, LoadProfile(folder.c_str(), more.get(), "1"));
        const int count = std::clamp(more->count, 0, kProfileBlockCapacity);
        int i = 0;
        // Records are copied only while the block has room; with room for 2 and 5 records read, 2
        // are copied and count - i adds 3 to leftOut.
        for (; i < count && block.count < kProfileBlockCapacity; ++i)
            block.records[block.count++] = more->records[i];
        leftOut += count - i;
    }
    return leftOut;
}

std::vector<ProfileGroup> GroupProfiles(const ProfileBlock& block) {
    std::vector<ProfileGroup> groups;
    const int count = std::clamp(block.count, 0, kProfileBlockCapacity);
    for (int i = 0; i < count; ++i) {
        const std::string group = FieldText(block.records[i].group);
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&group](const ProfileGroup& g) { return g.name == group; });
        // A group is appended when its name first appears, which keeps groups in first-occurrence
        // order.
        if (found == groups.end()) found = groups.insert(groups.end(), ProfileGroup{group, {}});
        found->records.push_back(i);
    }
    return groups;
}

ProfileCatalogue::ProfileCatalogue(const std::vector<std::string>& profileFolders)
    : block_(std::make_unique<ProfileBlock>()) {
    leftOut_ = LoadProfileFolders(profileFolders, *block_);
    groups_ = GroupProfiles(*block_);
}

int ProfileCatalogue::Find(const std::string& name) const {
    // Display order, so that of two profiles with one name the picker's wins.
    for (const auto& group : groups_) {
        for (int index : group.records) {
            if (name == FieldText(block_->records[index].name)) return index;
        }
    }
    return -1;
}

int ProfileCatalogue::DefaultIndex(const std::string& defaultName) const {
    if (int found = defaultName.empty() ? -1 : Find(defaultName); found >= 0) return found;
    // Taking front() of the first group's records is sound because a group is only created
    // together with its first record.
    return groups_.empty() ? -1 : groups_.front().records.front();
}

}  // namespace core
