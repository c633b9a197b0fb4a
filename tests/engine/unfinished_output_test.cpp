// The unfinished file of a task: made exclusively, moved to its name without
// replacing anything, and cleared away only when its run has ended.

#include "converter/engine/output/unfinished_output.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "engine_test_support.h"
#include "platform/child_process.h"

namespace engine {
namespace {

using enginetest::FilesIn;
using enginetest::SetAge;

TEST(UnfinishedOutputTest, IsHiddenOursAloneAndKeepsTheExtension) {
    TempFolder temp;
    std::string error;
    const UnfinishedFile firstFile =
        CreateUnfinishedFile(temp.Path(), "Song - live", "mp3", &error);
    const UnfinishedFile secondFile =
        CreateUnfinishedFile(temp.Path(), "Song - live", "mp3", &error);
    const std::string& first = firstFile.Path();
    const std::string& second = secondFile.Path();
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    const std::string name = first.substr(temp.Path().size());
    // The name says whose it is: this process of this machine.
    EXPECT_TRUE(name.starts_with(".quillon-unfinished-" + ThisRunOwner().Text() + "-")) << name;
    EXPECT_TRUE(name.ends_with("-Song - live.mp3")) << name;
    EXPECT_EQ(ReadFile(first), "");

    // A very long title is cut, never a character in two, so the name still fits.
    std::string longTitle;
    for (int i = 0; i < 80; ++i) longTitle += "\xC3\xA9";  // é, 160 bytes
    const std::string cut = CreateUnfinishedFile(temp.Path(), longTitle, "flac", &error).Path();
    ASSERT_FALSE(cut.empty()) << error;
    EXPECT_LT(cut.size() - temp.Path().size(), 200u);
    EXPECT_TRUE(cut.ends_with("\xC3\xA9.flac")) << cut;

    EXPECT_TRUE(CreateUnfinishedFile(temp.Path() + "missing/", "a", "mp3", &error).Empty());
    EXPECT_EQ(error, "No such file or directory");
}

TEST(UnfinishedOutputTest, PublishTakesTheNextFreeNameAndReplacesNothing) {
    TempFolder temp;
    const std::string folder = temp.Path();
    WriteFile(folder + "a.mp3", "theirs");
    WriteFile(folder + "a(1).mp3", "theirs too");
    std::string error;
    const std::string unfinished = CreateUnfinishedFile(folder, "a", "mp3", &error).Path();
    WriteFile(unfinished, "ours");
    EXPECT_EQ(PublishOutput(unfinished, folder + "a.mp3", &error), folder + "a(2).mp3");
    EXPECT_EQ(ReadFile(folder + "a.mp3"), "theirs");
    EXPECT_EQ(ReadFile(folder + "a(1).mp3"), "theirs too");
    EXPECT_EQ(ReadFile(folder + "a(2).mp3"), "ours");
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"a(1).mp3", "a(2).mp3", "a.mp3"}));

    // The m4r step: the encoder's .m4a becomes the .m4r name.
    const std::string m4a = CreateUnfinishedFile(folder, "t", "m4a", &error).Path();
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

// A task of another process: the holder program creates an unfinished file in
// `folder` and keeps it until its input ends; `prefix` runs it (in another PID
// namespace, say). The path it made, empty when it did not start.
std::string StartHolder(platform::ChildProcess& holder, const std::vector<std::string>& prefix,
                        const std::string& folder) {
    std::vector<std::string> args(prefix.begin() + 1, prefix.end());
    args.push_back(UNFINISHED_HOLDER);
    args.push_back(folder);
    if (!holder.Start(prefix[0], args)) return {};
    std::string output;
    char buffer[512];
    while (!output.ends_with('\n')) {
        const long count = holder.Read(buffer, sizeof buffer, 10000);
        if (count <= 0) return {};
        output.append(buffer, static_cast<std::size_t>(count));
    }
    output.pop_back();
    return output;
}

TEST(UnfinishedOutputTest, ARunningTaskKeepsItsFileWhereverItRuns) {
    // A process of this host, and one in a PID namespace of its own (a
    // container, a sandboxed desktop program) whose process id means nothing here.
    const std::string pidNamespace =
        "echo 40000 >/proc/sys/kernel/ns_last_pid 2>/dev/null; \"$0\" \"$1\"; :";
    const std::vector<std::vector<std::string>> ways = {
        {"/usr/bin/env"},
        {"unshare", "-pf", "--mount-proc", "sh", "-c", pidNamespace},
    };
    for (const auto& way : ways) {
        TempFolder temp;
        const std::string folder = temp.Path();
        if (way[0] == "unshare" && std::system("unshare -pf --mount-proc true 2>/dev/null") != 0) {
            GTEST_SKIP() << "no new PID namespace may be made here";
        }
        for (const bool killed : {false, true}) {
            platform::ChildProcess holder;
            const std::string held = StartHolder(holder, way, folder);
            ASSERT_FALSE(held.empty()) << way[0];
            WriteFile(held, "being written");
            EXPECT_EQ(RemoveAbandonedUnfinished(folder), std::vector<std::string>{}) << way[0];
            EXPECT_EQ(ReadFile(held), "being written") << way[0];
            // Ended normally or killed, its file is free for the clean-up.
            if (killed) {
                holder.Terminate();
            } else {
                holder.CloseInput();
            }
            holder.Wait();
            // A killed namespace's processes end just after its first one.
            // Another namespace's process cannot be looked up from here (it
            // may as well run on another machine): its file goes only once it
            // has stood still for the age given, whatever the lock says.
            const bool here = way[0] != "unshare";
            if (!here) {
                EXPECT_EQ(RemoveAbandonedUnfinished(folder), std::vector<std::string>{});
                SetAge(held, 3600);
            }
            std::vector<std::string> removed;
            for (int wait = 0; wait < 500 && removed.empty(); ++wait) {
                removed = RemoveAbandonedUnfinished(folder, std::chrono::seconds(600));
                if (removed.empty()) usleep(10000);
            }
            EXPECT_EQ(removed, std::vector<std::string>{held}) << way[0];
        }
    }
}

TEST(UnfinishedOutputTest, OnlyFilesNoTaskHoldsAreCleared) {
    TempFolder temp;
    const std::string folder = temp.Path();
    std::string error;
    const UnfinishedFile live = CreateUnfinishedFile(folder, "live", "mp3", &error);
    // The encoder opens and closes the file itself: the task still holds it.
    WriteFile(live.Path(), "being written");
    // Left long ago by a run that named no owner (an older version): it goes
    // once it has stood still for the age given; a fresh one stays.
    const std::string dead = folder + ".quillon-unfinished-99999999-0-otherhost-dead.mp3";
    WriteFile(dead, "left by a killed run");
    SetAge(dead, 3600);
    const std::string fresh = folder + ".quillon-unfinished-99999999-1-otherhost-fresh.mp3";
    WriteFile(fresh, "being written elsewhere");
    WriteFile(folder + "a.mp3", "a user's file");
    // A reservation of a final name that a crash left, and a user's file of the same size.
    WriteFile(folder + "reserved.mp3", std::string(kReservationMark));
    SetAge(folder + "reserved.mp3", 3600);
    WriteFile(folder + "same size.mp3", std::string(kReservationMark.size(), 'x'));
    const std::string link = folder + ".quillon-unfinished-1-2-link.mp3";
    ASSERT_EQ(symlink((folder + "a.mp3").c_str(), link.c_str()), 0);

    std::vector<std::string> removed = RemoveAbandonedUnfinished(folder);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{dead, folder + "reserved.mp3"}));
    EXPECT_EQ(ReadFile(live.Path()), "being written");
    EXPECT_EQ(ReadFile(folder + "a.mp3"), "a user's file");
    EXPECT_TRUE(enginetest::FileExists(folder + "same size.mp3"));
    EXPECT_TRUE(enginetest::FileExists(link));
    EXPECT_TRUE(enginetest::FileExists(fresh));
}

}  // namespace
}  // namespace engine
