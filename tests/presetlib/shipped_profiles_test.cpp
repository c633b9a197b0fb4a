// The profiles and the icon catalogue as shipped in the program folder.

#include <gtest/gtest.h>
#include <strings.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "presetlib/profile_record.h"
#include "xml/xml_parse.h"

namespace {

// The build folder acts as the program folder; the shipped profiles lie in its Profiles folder.
const std::string kProgramFolder = QUILLON_BUILD_DIR;

std::vector<std::string> Choices(const char* list) {
    // The list is split at commas and empty pieces are dropped, so "64,,128," gives {"64","128"}.
    std::vector<std::string> choices;
    std::string piece;
    for (const char* c = list;; ++c) {
        if (*c == ',' || *c == '\0') {
            if (!piece.empty()) choices.push_back(piece);
            piece.clear();
            if (*c == '\0') break;
        } else {
            piece += *c;
        }
    }
    return choices;
}

// The entry the audio settings dialog selects for a value: the first one that
// begins with it, letters compared without regard to case.
std::string FirstBeginningWith(const std::vector<std::string>& entries, const std::string& value) {
    for (const std::string& entry : entries) {
        // Only value.size() characters are compared, so the value "22" would select an entry
        // "22050" that comes before "22"; the tests below therefore require the selected entry to
        // be the value itself.
        if (strncasecmp(entry.c_str(), value.c_str(), value.size()) == 0) return entry;
    }
    return "(none)";
}

class ShippedProfilesTest : public testing::Test {
protected:
    void SetUp() override {
        // ProfileBlock{} starts zeroed, and a result of 0 means no profile was left out.
        block.reset(new ProfileBlock{});
        ASSERT_EQ(LoadProfile((kProgramFolder + "/Profiles/").c_str(), block.get(), "1"), 0);
    }

    std::unique_ptr<ProfileBlock> block;
};

TEST_F(ShippedProfilesTest, EveryProfileFileGivesAProfile) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kProgramFolder + "/Profiles")) {
        // Only regular .dat files are counted, and the count has to equal the records loaded, so
        // every shipped file must parse; the lower bound stops an empty folder from passing.
        if (entry.is_regular_file() && entry.path().extension() == ".dat") ++files;
    }
    EXPECT_GE(files, 15);
    EXPECT_EQ(block->count, files);
    // The main program's block must hold every shipped profile with room for
    // the user's own.
    EXPECT_LE(files, kProfileBlockCapacity / 2);
}

TEST_F(ShippedProfilesTest, GroupsComeInAFixedOrderAndHoldTheirProfilesTogether) {
    std::vector<std::string> groups;
    for (int i = 0; i < block->count; ++i) {
        const std::string group = block->records[i].group;
        // A new entry is pushed only when the group changes, so a group that shows up again later
        // appears twice and the equality fails; this is how contiguity is checked.
        if (groups.empty() || groups.back() != group) groups.push_back(group);
    }
    const std::vector<std::string> expected = {
        "MP3 Audio",        "Windows Media Audio", "AAC and iPhone", "OGG Vorbis",
        "Lossless and PCM", "AC3 and MP2",         "Opus",           "Apple Lossless"};
    EXPECT_EQ(groups, expected);
}

TEST_F(ShippedProfilesTest, EveryProfileConvertsWithDefaultsFromItsOwnChoices) {
    const std::set<std::string> keywords = {"mp3lame", "vorbis", "wav", "aac", "ac3",
                                            "flac",    "m4a",    "mp2", "au",  "wmav1",
                                            "wmav2",   "opus",   "alac"};
    std::set<std::string> names;
    for (int i = 0; i < block->count; ++i) {
        const ProfileRecord& p = block->records[i];
        SCOPED_TRACE(p.name);
        EXPECT_NE(p.name[0], '\0');
        EXPECT_TRUE(names.insert(p.name).second) << "profile names select the default profile";
        EXPECT_NE(p.group[0], '\0');
        EXPECT_NE(p.format[0], '\0');
        EXPECT_STREQ(p.mediaType, "audio");
        EXPECT_EQ(p.volume, 100);

        ASSERT_GE(p.audioCodecCount, 1);
        std::vector<std::string> codecNames;
        for (int k = 0; k < p.audioCodecCount; ++k) {
            codecNames.push_back(p.audioCodecs[k].name);
            std::string keyword = p.audioCodecs[k].oac;
            for (char& c : keyword)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(keywords.count(keyword)) << p.audioCodecs[k].oac;
        }
        // The default codec name must select itself among the entry names under the dialog's
        // prefix rule.
        EXPECT_EQ(FirstBeginningWith(codecNames, p.audioCodec), p.audioCodec);

        // Each default is offered, and is the entry the settings dialog selects for it.
        EXPECT_EQ(FirstBeginningWith(Choices(p.sampleRateChoices), std::to_string(p.sampleRate)),
                  std::to_string(p.sampleRate));
        EXPECT_EQ(FirstBeginningWith(Choices(p.channelChoices), std::to_string(p.channels)),
                  std::to_string(p.channels));
        EXPECT_EQ(
            FirstBeginningWith(Choices(p.audioBitrateChoices), std::to_string(p.audioBitrate)),
            std::to_string(p.audioBitrate));
    }
}

TEST_F(ShippedProfilesTest, EveryIconKeyHasAPictureInTheCatalogue) {
    XMLParse catalogue;
    ASSERT_TRUE(catalogue.LoadDocument(kProgramFolder + "/Profiles/icon/Config.xml"));
    // The catalogue's root is IconList; each Icon has a Name key and a Path relative to the
    // program folder.
    const XMLNode list = catalogue.SelectNode(XMLNode(), "IconList", 0);
    ASSERT_TRUE(list);
    std::map<std::string, std::string> pictures;
    std::set<std::string> kinds;
    for (int i = 0; i < catalogue.CountNodes("Icon", list); ++i) {
        const XMLNode icon = catalogue.SelectNode(list, "Icon", i);
        std::string key, path;
        ASSERT_TRUE(catalogue.GetNodeText("Name", icon, key));
        ASSERT_TRUE(catalogue.GetNodeText("Path", icon, path));
        EXPECT_TRUE(std::filesystem::is_regular_file(kProgramFolder + "/" + path)) << path;
        pictures.emplace(key, path);
        kinds.insert(std::filesystem::path(path).extension().string());
    }
    // The picture kinds must be exactly these four extensions.
    EXPECT_EQ(kinds, (std::set<std::string>{".bmp", ".gif", ".ico", ".jpg"}));

    for (int i = 0; i < block->count; ++i) {
        const ProfileRecord& p = block->records[i];
        // Every profile's profileIcon and groupIcon key must be present in the catalogue.
        EXPECT_TRUE(pictures.count(p.profileIcon)) << p.name << ": " << p.profileIcon;
        EXPECT_TRUE(pictures.count(p.groupIcon)) << p.name << ": " << p.groupIcon;
    }
}

}  // namespace
