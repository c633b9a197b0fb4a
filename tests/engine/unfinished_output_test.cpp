// The unfinished file of a task: made exclusively, moved to its name without
// replacing anything, and cleared away only when its owner has ended.

#include "converter/engine/unfinished_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine_test_support.h"

namespace engine {
namespace {

using enginetest::FilesIn;

TEST(UnfinishedOutputTest, IsHiddenOursAloneAndKeepsTheExtension) {
    TempFolder temp;
    std::string error;
    const std::string first = CreateUnfinishedFile(temp.Path(), "Song - live", "mp3", &error);
    const std::string second = CreateUnfinishedFile(temp.Path(), "Song - live", "mp3", &error);
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    const std::string name = first.substr(temp.Path().size());
    EXPECT_TRUE(name.starts_with(".quillon-unfinished-" + std::to_string(getpid()) + "-")) << name;
    EXPECT_TRUE(name.ends_with("-Song - live.mp3")) << name;
    EXPECT_EQ(ReadFile(first), "");

    // A very long title is cut, never a character in two, so the name still fits.
    std::string longTitle;
    for (int i = 0; i < 80; ++i) longTitle += "\xC3\xA9";  // é, 160 bytes
    const std::string cut = CreateUnfinishedFile(temp.Path(), longTitle, "flac", &error);
    ASSERT_FALSE(cut.empty()) << error;
    EXPECT_LT(cut.size() - temp.Path().size(), 200u);
    EXPECT_TRUE(cut.ends_with("\xC3\xA9.flac")) << cut;

    EXPECT_EQ(CreateUnfinishedFile(temp.Path() + "missing/", "a", "mp3", &error), "");
    EXPECT_EQ(error, "No such file or directory");
}

TEST(UnfinishedOutputTest, PublishTakesTheNextFreeNameAndReplacesNothing) {
    TempFolder temp;
    const std::string folder = temp.Path();
    WriteFile(folder + "a.mp3", "theirs");
    WriteFile(folder + "a(1).mp3", "theirs too");
    std::string error;
    const std::string unfinished = CreateUnfinishedFile(folder, "a", "mp3", &error);
    WriteFile(unfinished, "ours");
    EXPECT_EQ(PublishOutput(unfinished, folder + "a.mp3", &error), folder + "a(2).mp3");
    EXPECT_EQ(ReadFile(folder + "a.mp3"), "theirs");
    EXPECT_EQ(ReadFile(folder + "a(1).mp3"), "theirs too");
    EXPECT_EQ(ReadFile(folder + "a(2).mp3"), "ours");
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"a(1).mp3", "a(2).mp3", "a.mp3"}));

    // The m4r step: the encoder's .m4a becomes the .m4r name.
    const std::string m4a = CreateUnfinishedFile(folder, "t", "m4a", &error);
    WriteFile(m4a, "tone");
    EXPECT_EQ(PublishOutput(m4a, folder + "t.m4r", &error), folder + "t.m4r");

    // Nothing to move: the reason, and nothing changed.
    EXPECT_EQ(PublishOutput(folder + "gone", folder + "b.mp3", &error), "");
    EXPECT_EQ(error, "No such file or directory");
}

TEST(UnfinishedOutputTest, EveryWayOfMovingRefusesATakenName) {
    TempFolder temp;
    const std::string from = temp.Path() + "from";
    const std::string taken = temp.Path() + "taken";
    const std::string free = temp.Path() + "free";
    for (auto move : {move_methods::RenameNoReplace, move_methods::LinkThenUnlink,
                      move_methods::ReserveThenRename}) {
        WriteFile(from, "ours");
        WriteFile(taken, "theirs");
        EXPECT_EQ(move(from, taken), EEXIST);
        EXPECT_EQ(ReadFile(taken), "theirs");
        EXPECT_EQ(move(from, free), 0);
        EXPECT_EQ(ReadFile(free), "ours");
        EXPECT_FALSE(enginetest::FileExists(from));
        std::remove(free.c_str());
    }
}

// A process id that no longer runs: a child that has ended and been reaped.
pid_t EndedProcessId() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

TEST(UnfinishedOutputTest, OnlyFilesOfEndedOwnersAreCleared) {
    TempFolder temp;
    const std::string folder = temp.Path();
    std::string error;
    const std::string live = CreateUnfinishedFile(folder, "live", "mp3", &error);
    // The same name as a process that has ended would have written it.
    const std::string ownPrefix = ".quillon-unfinished-" + std::to_string(getpid()) + "-";
    std::string dead = live;
    dead.replace(dead.find(ownPrefix), ownPrefix.size(),
                 ".quillon-unfinished-" + std::to_string(EndedProcessId()) + "-");
    WriteFile(dead, "left by a killed run");
    std::string otherHost = dead;
    otherHost.replace(otherHost.rfind("-live.mp3"), 9, "-live2.mp3");
    const std::size_t hostStart = otherHost.rfind('-', otherHost.rfind("-live2.mp3") - 1);
    otherHost.replace(hostStart, otherHost.rfind("-live2.mp3") - hostStart, "-elsewhere");
    WriteFile(otherHost, "another machine's");
    WriteFile(folder + "a.mp3", "a user's file");
    WriteFile(folder + ".quillon-unfinished-notanumber-1-x-y.mp3", "not ours to judge");

    EXPECT_EQ(RemoveAbandonedUnfinished(folder), std::vector<std::string>{dead});
    EXPECT_FALSE(enginetest::FileExists(dead));
    EXPECT_TRUE(enginetest::FileExists(live));
    EXPECT_TRUE(enginetest::FileExists(otherHost));
    EXPECT_TRUE(enginetest::FileExists(folder + "a.mp3"));
    EXPECT_TRUE(enginetest::FileExists(folder + ".quillon-unfinished-notanumber-1-x-y.mp3"));
}

}  // namespace
}  // namespace engine
