// Reading files from outside without ever waiting: only a regular file is
// read, a pipe without a writer, a device or a folder of that name is turned
// away at once.
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "common/temp_folder.h"

namespace {

using platform::OpenRegularFile;
using platform::ReadRegularFile;
using platform::ReadRegularFileStart;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(folder_ / "sheet.cue", "FILE \"a.flac\" WAVE\n");
        ASSERT_EQ(mkfifo((folder_ / "pipe.cue").c_str(), 0600), 0);
        std::filesystem::create_directory(folder_ / "folder.cue");
    }
    TempFolder folder_;
};

TEST_F(RegularFileTest, APipeADeviceOrAFolderIsTurnedAwayWithoutWaiting) {
    // A pipe without a writer would hold a plain open for ever.
    for (const std::string& path :
         {folder_ / "pipe.cue", std::string("/dev/zero"), folder_ / "folder.cue"}) {
        errno = 0;
        EXPECT_EQ(OpenRegularFile(path), -1) << path;
        EXPECT_EQ(errno, EINVAL) << path;
        errno = 0;
        EXPECT_EQ(ReadRegularFile(path, 1 << 20), std::nullopt) << path;
        EXPECT_EQ(errno, EINVAL) << path;
        EXPECT_EQ(ReadRegularFileStart(path, 4), std::nullopt) << path;
        EXPECT_EQ(errno, EINVAL) << path;
    }
    errno = 0;
    EXPECT_EQ(ReadRegularFile(folder_ / "missing.cue", 100), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(RegularFileTest, ARegularFileIsReadWholeWithinItsBoundOrFromItsStart) {
    const std::string path = folder_ / "sheet.cue";
    EXPECT_EQ(ReadRegularFile(path, 1 << 20), "FILE \"a.flac\" WAVE\n");
    EXPECT_EQ(ReadRegularFile(path, 19), "FILE \"a.flac\" WAVE\n");  // exactly its size
    errno = 0;
    EXPECT_EQ(ReadRegularFile(path, 18), std::nullopt);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(ReadRegularFileStart(path, 4), "FILE");
    EXPECT_EQ(ReadRegularFileStart(path, 100), "FILE \"a.flac\" WAVE\n");
    const int fd = OpenRegularFile(path);
    ASSERT_GE(fd, 0);
    char first = 0;
    EXPECT_EQ(read(fd, &first, 1), 1);
    EXPECT_EQ(first, 'F');
    close(fd);
}

}  // namespace
