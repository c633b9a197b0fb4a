// Adding a folder: which files below it become tasks, in which order, and that
// a link loop ends.

#include "converter/engine/input/folder_walk.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/deep_tree.h"
#include "common/temp_folder.h"

namespace engine {
namespace {

void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, "x");
}

// Walks a tree that holds media and non-media files, hidden entries, two link loops, a dangling
// link and a FIFO, and expects only the five reachable media files, with none of the skipped
// entries reported as unreadable.
TEST(FolderWalkTest, FindsMediaFilesBelowSortedSkippingHiddenOnesAndLoops) {
    TempFolder temp;
    const std::string root = temp / "music";
    for (const char* name :
         {"B/2 b.mp3", "B/10 a.FLAC", "A/x/1.ogg", "A/cover.jpg", "A/notes.txt", "top.wav",
          ".hidden/h.mp3", "A/.h.mp3", "no extension", "A/x/deep/d.opus"}) {
        // Each name becomes a one-byte file under root, with its folders created on the way, so
        // "A/x/deep/d.opus" also builds A, A/x and A/x/deep.
        Touch(root + "/" + name);
    }
    // The relative target ".." resolves against A/x, so "up" points back at A; following it would
    // list A's files again without end.
    ASSERT_EQ(symlink("..", (root + "/A/x/up").c_str()), 0);          // a loop back to A
    ASSERT_EQ(symlink(root.c_str(), (root + "/B/root").c_str()), 0);  // a loop to the top
    // The target is never created, so this link leads nowhere.
    ASSERT_EQ(symlink("gone.mp3", (root + "/B/dangling.mp3").c_str()), 0);
    // A FIFO carries a media extension but is no regular file.
    ASSERT_EQ(mkfifo((root + "/B/fifo.mp3").c_str(), 0600), 0);

    // The trailing slash checks that results still join with a single '/'.
    const FolderWalk walk = WalkMediaFolder(root + "/");
    EXPECT_FALSE(walk.stopped);
    EXPECT_TRUE(walk.unreadable.empty());
    // The expected order compares bytes, not numbers: "10 a.FLAC" comes before "2 b.mp3" because
    // '1' < '2', and "top.wav" follows "B/" because 'B' < 't'. The uppercase ".FLAC" still counts
    // as media.
    EXPECT_EQ(walk.files, (std::vector<std::string>{root + "/A/x/1.ogg", root + "/A/x/deep/d.opus",
                                                    root + "/B/10 a.FLAC", root + "/B/2 b.mp3",
                                                    root + "/top.wav"}));
}

TEST(FolderWalkTest, AnAlbumWithItsCueSheetComesInAsTheSheetOnly) {
    TempFolder temp;
    const std::string root = temp / "rips";
    for (const char* name : {"Album/album.flac", "Album/bonus.flac", "Broken/b.flac"}) {
        Touch(root + "/" + name);
    }
    // The sheet names album.flac in a FILE line, so the walk lists the sheet in that file's place,
    // while bonus.flac, which the sheet does not name, stays.
    WriteFile(root + "/Album/album.cue",
              "FILE \"album.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n");
    // Both b.cue and b.flac are expected, which shows that a sheet naming no file replaces
    // nothing.
    WriteFile(root + "/Broken/b.cue", "not a sheet\n");  // names nothing: b.flac stays

    const FolderWalk walk = WalkMediaFolder(root);
    EXPECT_EQ(walk.files,
              (std::vector<std::string>{root + "/Album/album.cue", root + "/Album/bonus.flac",
                                        root + "/Broken/b.cue", root + "/Broken/b.flac"}));
}

TEST(FolderWalkTest, StopsWhenAskedAndTellsAMissingFolder) {
    TempFolder temp;
    for (int i = 0; i < 5; ++i) Touch(temp / ("f" + std::to_string(i) + ".mp3"));
    int asked = 0;
    const FolderWalk stopped =
        WalkMediaFolder(temp.PathWithoutSlash(), [&] { return ++asked > 2; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.files.size(), 2u);

    const FolderWalk missing = WalkMediaFolder(temp / "missing");
    EXPECT_TRUE(missing.files.empty());
    // A folder that cannot be opened comes back as one unreadable entry, with the path as given
    // and the errno from the failed look.
    EXPECT_EQ(missing.unreadable, (std::vector<UnreadablePath>{{temp / "missing", ENOENT}}));
}

TEST(FolderWalkTest, AnAddKeepsFilesAndOpensFoldersMarkingEmptyOnes) {
    TempFolder temp;
    Touch(temp / "music/b.mp3");
    Touch(temp / "music/a.ogg");
    Touch(temp / "empty/notes.txt");
    // The inputs mix a plain path, a folder with a doubled slash, a folder without media and a
    // missing path, and they keep this order in the result.
    const std::vector<AddedInput> inputs = ExpandAddedPaths(
        {temp / "single.txt", temp / "music//", temp / "empty/", temp / "missing"});
    // There are five entries: single.txt, the two music files in sorted order, the folder without
    // media, and the missing path.
    ASSERT_EQ(inputs.size(), 5u);
    // Anything that is no folder stays as given, even a missing path or no media.
    EXPECT_EQ(inputs[0].path, temp / "single.txt");
    EXPECT_EQ(inputs[0].addedFolder, "");
    EXPECT_EQ(inputs[1].path, temp / "music/a.ogg");
    EXPECT_EQ(inputs[1].addedFolder, temp / "music");  // no trailing '/'
    EXPECT_EQ(inputs[2].path, temp / "music/b.mp3");
    EXPECT_EQ(inputs[3].path, temp / "empty/");  // as given, for the message
    EXPECT_TRUE(inputs[3].emptyFolder);
    EXPECT_EQ(inputs[3].addedFolder, "");
    EXPECT_EQ(inputs[4].path, temp / "missing");
    EXPECT_FALSE(inputs[4].emptyFolder);
}

TEST(FolderWalkTest, FilesDeeperThanThePathLimitAreFoundAndNothingUnreadableIsLeftOutSilently) {
    TempFolder temp;
    const std::string root = temp / "music";
    Touch(root + "/top.mp3");
    Touch(root + "/locked/inside.mp3");
    Touch(root + "/gone/inside.mp3");
    ASSERT_EQ(symlink("loop.mp3", (root + "/loop.mp3").c_str()), 0);  // never resolves
    const DeepTree tree(root, 30);
    Touch(temp / "deep.mp3");
    const std::string deep = tree.MoveIn(temp / "deep.mp3", "deep.mp3");
    // Guards the premise that the file really lies past PATH_MAX; a shorter path would let the
    // test pass without proving deep files are found.
    ASSERT_GT(deep.size(), std::size_t{PATH_MAX});
    ASSERT_EQ(chmod((root + "/locked").c_str(), 0), 0);
    // Read without execute permission lets the folder be listed, but each entry's status fails
    // with EACCES, so the entry itself is reported rather than the folder.
    ASSERT_EQ(chmod((root + "/gone").c_str(), 0604), 0);  // listed, but no entry can be looked at
    // Folders that live users cannot read: the walk runs as one of them.
    ASSERT_EQ(chmod(temp.PathWithoutSlash().c_str(), 0755), 0);

    EXPECT_TRUE(RunAsOrdinaryUser([&] {
        const FolderWalk walk = WalkMediaFolder(root);
        const std::vector<std::string> files{deep, root + "/top.mp3"};
        const std::vector<UnreadablePath> unreadable{{root + "/gone/inside.mp3", EACCES},
                                                     {root + "/locked", EACCES},
                                                     {root + "/loop.mp3", ELOOP}};
        // Both lists are compared at once, and on a mismatch each one is printed to stderr;
        // "%.60s" cuts the deep path, which runs past PATH_MAX, to its first 60 bytes.
        const bool right = walk.files == files && walk.unreadable == unreadable;
        if (!right) {
            for (const auto& file : walk.files) std::fprintf(stderr, "file %.60s…\n", file.c_str());
            for (const auto& place : walk.unreadable)
                std::fprintf(stderr, "unreadable %s %d\n", place.path.c_str(), place.error);
        }
        return right;
    }));
    // An add names each such place after its folder's files.
    const std::vector<AddedInput> inputs = ExpandAddedPaths({root + "/loop.mp3", root});
    ASSERT_GE(inputs.size(), 4u);
    EXPECT_EQ(inputs[0].unreadableError, 0) << "a path given by itself goes to the probe";
    EXPECT_EQ(inputs[1].path, deep);
    EXPECT_EQ(inputs.back().path, root + "/loop.mp3");
    EXPECT_EQ(inputs.back().unreadableError, ELOOP);
    EXPECT_EQ(inputs.back().addedFolder, root);
}

TEST(FolderWalkTest, MediaNamesGoByTheirExtensionInAnyCase) {
    for (const char* name : {"a.mp3", "A.MP3", "x.y.Flac", "v.dvr-ms", "b.opus"})
        EXPECT_TRUE(IsMediaFileName(name)) << name;
    for (const char* name : {"mp3", ".mp3", "a.mp3.txt", "cover.jpg", "a."})
        EXPECT_FALSE(IsMediaFileName(name)) << name;
}

}  // namespace
}  // namespace engine
