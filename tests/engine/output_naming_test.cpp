// Output names below the output folder: folder structure, tag patterns, and
// names that must never lead outside the output folder.

#include "converter/engine/output/output_naming.h"

#include <gtest/gtest.h>

#include "converter/engine/text/utf8_text.h"

namespace engine {
namespace {

CMediaRecord Task(const std::string& source, const std::string& addedFolder, MediaTags tags) {
    // Every task gets the same fixed duration, because no naming case depends on it.
    CMediaRecord task(source, "00:03:00");
    task.addedFolder = addedFolder;
    task.tags = std::move(tags);
    return task;
}

// The track value "3/12" shows that only the part before the slash is used, padded to two digits
// as "03".
const MediaTags kTagged = {
    {"artist", "Nina"}, {"album", "Live"}, {"title", "Song"}, {"track", "3/12"}};

struct NamingCase {
    const char* what;
    bool keepFolders;
    std::string pattern;
    std::string source;
    std::string addedFolder;
    MediaTags tags;
    // The expected name is relative to the output folder and carries no extension.
    std::string expected;
};

TEST(OutputNamingTest, NamesFollowTheNamingChoice) {
    // As an example, "/m/A/B/01 x.flac" added from "/m" with folders kept drops the added folder
    // and the extension to give "A/B/01 x". In "/../{title}/./..", the empty, "." and ".." parts
    // are dropped and the last part, left empty, falls back to the source's name "x".
    const NamingCase cases[] = {
        {"nothing chosen: the source's own name", false, "", "/m/A/B/01 x.flac", "/m", kTagged,
         "01 x"},
        {"nothing chosen keeps an odd title as it is", false, "", "/m/.odd.flac", "", {}, ".odd"},
        {"folders kept below the added folder", true, "", "/m/A/B/01 x.flac", "/m", kTagged,
         "A/B/01 x"},
        {"added folder given with its slash", true, "", "/m/A/01 x.flac", "/m/", {}, "A/01 x"},
        {"a file added singly keeps no folder", true, "", "/m/A/01 x.flac", "", {}, "01 x"},
        {"a file outside its added folder keeps no folder",
         true,
         "",
         "/other/A/x.flac",
         "/m",
         {},
         "x"},
        {"tag pattern", false, "{artist}/{album}/{track} {title}", "/m/x.flac", "", kTagged,
         "Nina/Live/03 Song"},
        {"folders and pattern together", true, "{track} {title}", "/m/A/x.flac", "/m", kTagged,
         "A/03 Song"},
        {"untagged: unknown artist and album, the source's name",
         false,
         "{artist}/{album}/{track} {title}",
         "/m/y z.ogg",
         "",
         {},
         "Unknown Artist/Unknown Album/y z"},
        {"album artist stands in for the artist",
         false,
         "{artist}",
         "/m/x.flac",
         "",
         {{"album_artist", "Band"}},
         "Band"},
        {"{name} is the file's name, two-digit track, disc and year",
         false,
         "{disc}-{track} {name} {year}",
         "/m/x.flac",
         "",
         {{"track", "7"}, {"disc", "2/2"}, {"date", "1999-05-01"}},
         "2-07 x 1999"},
        {"track 12 and a track that is no number",
         false,
         "{track}",
         "/m/x.flac",
         "",
         {{"track", "A1"}},
         "A1"},
        {"an unknown field stays as written", false, "{artst} {title}", "/m/x.flac", "", kTagged,
         "{artst} Song"},
        {"a slash inside a tag is no folder",
         false,
         "{artist}/{title}",
         "/m/x.flac",
         "",
         {{"artist", "AC/DC"}, {"title", "T"}},
         "AC_DC/T"},
        {"tags cannot climb out",
         false,
         "{artist}/{album}/{title}",
         "/m/x.flac",
         "",
         {{"artist", "../../x"}, {"album", ".."}, {"title", "/etc/passwd"}},
         "_.._x/Unknown Album/_etc_passwd"},
        {"line breaks, NUL and control characters",
         false,
         "{title}",
         "/m/x.flac",
         "",
         {{"title", std::string("a\nb\tc\0d\x7f", 8)}},
         "a_b_c_d_"},
        {"the pattern cannot climb out either", false, "/../{title}/./..", "/m/x.flac", "", kTagged,
         "Song/x"},
        {"leading dots and blanks go",
         false,
         "{title}",
         "/m/x.flac",
         "",
         {{"title", " ...hidden "}},
         "hidden"},
        {"a name with nothing left is the source's", false, "{genre}", "/m/x.flac", "", {}, "x"},
        {"kept folders lose dots", true, "", "/m/.a/../b/x.flac", "/m", {}, "a/b/x"},
    };
    for (const NamingCase& c : cases) {
        // Every case uses kAddNumber, so only keepFolders and the pattern vary between cases.
        const OutputNaming naming{c.keepFolders, c.pattern, ExistingOutput::kAddNumber};
        EXPECT_EQ(OutputRelativeName(naming, Task(c.source, c.addedFolder, c.tags)), c.expected)
            << c.what;
    }
}

TEST(OutputNamingTest, LongValuesAreCutAtWholeCharacters) {
    std::string title;
    for (int i = 0; i < 150; ++i) title += "\xc3\xa9";  // 300 bytes of 'é'
    // The title is 300 bytes of two-byte characters, and a 200-byte cut lands after exactly 100 of
    // them.
    const std::string name = OutputRelativeName({false, "{title}", ExistingOutput::kAddNumber},
                                                Task("/m/x.flac", "", {{"title", title}}));
    EXPECT_EQ(name.size(), 200u);
    EXPECT_EQ(name, title.substr(0, 200));
}

TEST(OutputNamingTest, TrackTitlesBecomeVisibleNames) {
    // A cue sheet's or a tag's title may be anything; an ordinary one stays as it is.
    std::string accents;
    for (int i = 0; i < 150; ++i) accents += "\xc3\xa9";  // 300 bytes of 'é'
    // Unlike the pattern naming, blanks and a backslash survive, while NUL, '/' and a line break
    // each become '_'. "." and ".." become empty, leading dots go, and 5000 bytes are cut to 200.
    const std::pair<std::string, std::string> cases[] = {
        {"03 Song", "03 Song"},
        {" AC\\DC  (live) ", " AC\\DC  (live) "},
        {std::string("A\0B", 3), "A_B"},
        {"a/b\nc", "a_b_c"},
        {".", ""},
        {"..", ""},
        {"...hidden", "hidden"},
        {std::string(5000, 'x'), std::string(200, 'x')},
        {accents, accents.substr(0, 200)},
    };
    for (const auto& [title, expected] : cases) {
        // Only the first 20 bytes of each title go into a failure message, so the 5000-byte case
        // stays readable.
        EXPECT_EQ(VisibleName(title), expected) << title.substr(0, 20);
    }
}

TEST(OutputNamingTest, PatternFieldsAreKnownOrNamed) {
    EXPECT_TRUE(PatternUsesTags("{artist}/{name}"));
    // {name} is the file's own name, not a tag, so a pattern using only it needs no tags.
    EXPECT_FALSE(PatternUsesTags("{name} copy"));
    EXPECT_EQ(UnknownPatternField("{artist}/{titel}"), "{titel}");
    // An unclosed brace is reported as "{" by itself, and a pattern whose fields are all known
    // yields an empty string.
    EXPECT_EQ(UnknownPatternField("{artist} {"), "{");
    EXPECT_EQ(UnknownPatternField("{track} {title}"), "");
}

}  // namespace
}  // namespace engine
