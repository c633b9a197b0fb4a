// A track's tags as the encoder reads them from a metadata file: escaped as
// the format asks, cut where a value is past any sense, and the file private
// and gone once its run ends.

#include "converter/engine/encoder/tag_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "common/temp_folder.h"
#include "engine_test_support.h"

namespace engine {
namespace {

TEST(TagFileTest, SpecialCharactersAreEscapedInKeysAndValues) {
    struct Case {
        const char* key;
        const char* value;
        const char* line;
    };
    const Case cases[] = {
        {"title", "plain", "title=plain"},
        {"title", "a=b;c#d", "title=a\\=b\\;c\\#d"},
        {"comment", "back\\slash", "comment=back\\\\slash"},
        {"comment", "two\nlines", "comment=two\\\nlines"},
        {"odd=key", "v", "odd\\=key=v"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MetadataFileText({{c.key, c.value}}),
                  ";FFMETADATA1\n" + std::string(c.line) + "\n")
            << c.value;
    }
}

TEST(TagFileTest, TrackTagsLeaveOutTheSheetAndEmptiesAndCutLongValuesAtACharacter) {
    CMediaRecord track("/a.flac", "00:00:06");
    track.trackNumber = 1;
    std::string title;
    while (title.size() < 200 * 1024) title += "\xC3\xA9";  // é, two bytes
    title = "x" + title;  // an odd start: the cut falls inside a character
    track.tags = {{"title", title}, {"cuesheet", "FILE ..."}, {"genre", ""}, {"artist", "A"}};
    std::vector<CutTag> cut;
    const MediaTags tags = TagsForEncoder(track, &cut);
    EXPECT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags.at("artist"), "A");
    EXPECT_EQ(tags.at("title").size(), kMaxTagValueBytes - 1);
    EXPECT_EQ(tags.at("title"), title.substr(0, kMaxTagValueBytes - 1));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].key, "title");
    EXPECT_EQ(cut[0].bytes, title.size());
}

TEST(TagFileTest, FileIsPrivateAndRemovedWithItsOwner) {
    TempFolder temp;
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before != nullptr ? before : "";
    setenv("TMPDIR", temp.Path().c_str(), 1);
    std::string path;
    {
        TagFile file;
        std::string error;
        ASSERT_TRUE(file.Write(";FFMETADATA1\ntitle=x\n", &error)) << error;
        path = file.Path();
        EXPECT_TRUE(path.starts_with(temp.Path())) << path;
        EXPECT_EQ(ReadFile(path), ";FFMETADATA1\ntitle=x\n");
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    if (before != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

}  // namespace
}  // namespace engine
