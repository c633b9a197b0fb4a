// Folders and files deeper than the system's path limit: opened a part at a
// time, and named for other programs through a folder held open.

#include "platform/long_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "common/deep_tree.h"
#include "common/temp_folder.h"
#include "platform/regular_file.h"

namespace {

TEST(LongPathTest, AFileDeeperThanTheLimitIsReachedThroughItsFolder) {
    TempFolder temp;
    const DeepTree tree(temp.PathWithoutSlash(), 30);
    WriteFile(temp / "song.txt", "the content");
    const std::string deep = tree.MoveIn(temp / "song.txt", "song.txt");
    ASSERT_GT(deep.size(), std::size_t{PATH_MAX});
    ASSERT_EQ(access(deep.c_str(), F_OK), -1) << "the system itself refuses the path";

    const int folder = platform::OpenFolder(tree.Bottom(), true);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(faccessat(folder, "song.txt", R_OK, 0), 0);
    close(folder);

    const std::string reachable = platform::ReachablePath(deep);
    EXPECT_LT(reachable.size(), 100u);
    EXPECT_TRUE(reachable.ends_with("/song.txt")) << reachable;
    EXPECT_EQ(platform::ReachablePath(deep), reachable) << "one folder held per folder";
    EXPECT_EQ(ReadFile(reachable), "the content");
    EXPECT_EQ(platform::ReadRegularFile(deep, 100), "the content");

    // Within the limit a path stands as it is; a missing folder is the system's error.
    EXPECT_EQ(platform::ReachablePath(temp / "song.txt"), temp / "song.txt");
    EXPECT_EQ(platform::OpenFolder(tree.Bottom() + "/missing", false), -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
