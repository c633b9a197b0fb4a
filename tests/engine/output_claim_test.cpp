// Claims on outputs shared by several runs: exclusive, naming their run,
// taken over by one taker only, and judged abandoned only on proof (the
// owner's process gone here) or a heartbeat that stood still for a lease.
// Leftovers of ended runs go; those of live runs stay.

#include "converter/engine/output/output_claim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "converter/engine/output/claim_keeper.h"
#include "converter/engine/output/leftover_sweep.h"
#include "converter/engine/output/unfinished_output.h"
#include "engine_test_support.h"
#include "platform/process_identity.h"

namespace engine {
namespace {

using enginetest::FileExists;
using enginetest::SetAge;

// A run of this machine that has ended: a child's process number and start.
RunOwner EndedOwner() {
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    RunOwner owner = ThisRunOwner();
    owner.pid = child;
    owner.startTicks = platform::ProcessStartTicks(child).value_or(0);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return owner;
}

// A run elsewhere: another process space.
RunOwner ForeignOwner() {
    RunOwner owner = ThisRunOwner();
    owner.space = owner.space == "0123456789abcdef" ? "fedcba9876543210" : "0123456789abcdef";
    return owner;
}

std::string ClaimText(const RunOwner& owner, const std::string& beat) {
    return "quillon output claim\nhost elsewhere\nowner " + owner.Text() +
           "\ntoken 00000000000000aa\nbeat " + beat + "\n";
}

TEST(OutputClaimTest, OnlyOneRunHoldsAClaimAndItNamesThatRun) {
    TempFolder temp;
    const std::string target = temp.Path() + "song.mp3";
    ClaimAnswer answer;
    HeldClaim first = TryClaim(target, &answer);
    ASSERT_EQ(answer, ClaimAnswer::kClaimed);
    EXPECT_EQ(first.Path(), temp.Path() + ".quillon-claim-song.mp3");
    HeldClaim second = TryClaim(target, &answer);
    EXPECT_EQ(answer, ClaimAnswer::kHeldByOther);
    EXPECT_FALSE(second.Held());

    const ClaimSighting seen = ReadClaim(target);
    ASSERT_TRUE(seen.present);
    EXPECT_EQ(seen.owner, ThisRunOwner());
    EXPECT_EQ(seen.host, platform::HostName());
    // A heartbeat changes the claim, so a watcher elsewhere sees its owner work.
    EXPECT_TRUE(first.Beat());
    EXPECT_NE(ReadClaim(target).content, seen.content);
    // Only the claim file is left beside the output's name (no draft).
    EXPECT_EQ(enginetest::FilesIn(temp.Path()),
              std::vector<std::string>{".quillon-claim-song.mp3"});

    first.Release();
    EXPECT_FALSE(ReadClaim(target).present);
    EXPECT_EQ(TryClaim(target, &answer).Held(), true);
    EXPECT_EQ(TryClaim(temp.Path() + "missing/a.mp3", &answer).Held(), false);
    EXPECT_EQ(answer, ClaimAnswer::kFailed);
}

TEST(OutputClaimTest, OfTwoTakersOnlyOneTakesAnAbandonedClaimOver) {
    TempFolder temp;
    const std::string target = temp.Path() + "song.mp3";
    for (int round = 0; round < 20; ++round) {
        WriteFile(ClaimPathOf(target), ClaimText(EndedOwner(), "0000000000"));
        const ClaimSighting stale = ReadClaim(target);
        int won = 0;
        std::vector<std::jthread> takers;
        std::mutex mutex;
        for (int i = 0; i < 4; ++i) {
            takers.emplace_back([&] {
                const bool took = TakeOverClaim(target, stale);
                std::lock_guard lock(mutex);
                won += took ? 1 : 0;
            });
        }
        takers.clear();
        EXPECT_EQ(won, 1);
        EXPECT_EQ(enginetest::FilesIn(temp.Path()), std::vector<std::string>{});
    }
    // A heartbeat after the look: the owner lives, and its claim stays as it is.
    WriteFile(ClaimPathOf(target), ClaimText(ForeignOwner(), "0000000000"));
    const ClaimSighting looked = ReadClaim(target);
    WriteFile(ClaimPathOf(target), ClaimText(ForeignOwner(), "0000000001"));
    EXPECT_FALSE(TakeOverClaim(target, looked));
    EXPECT_EQ(ReadFile(ClaimPathOf(target)), ClaimText(ForeignOwner(), "0000000001"));
    EXPECT_EQ(enginetest::FilesIn(temp.Path()),
              std::vector<std::string>{".quillon-claim-song.mp3"});
}

TEST(OutputClaimTest, AClaimTakenOverIsTheTakersAfterTheOldOwnerLetsGo) {
    TempFolder temp;
    const std::string target = temp.Path() + "song.mp3";
    ClaimAnswer answer;
    HeldClaim old = TryClaim(target, &answer);
    ASSERT_TRUE(TakeOverClaim(target, ReadClaim(target)));
    HeldClaim taker = TryClaim(target, &answer);
    ASSERT_EQ(answer, ClaimAnswer::kClaimed);
    EXPECT_FALSE(old.StillOurs());
    old.Release();  // the old owner wakes and ends: the taker's claim stays
    EXPECT_TRUE(taker.StillOurs());
}

TEST(OutputClaimTest, AbandonedOnlyOnProofOrAStillHeartbeatForALease) {
    TempFolder temp;
    const std::string target = temp.Path() + "song.mp3";
    ClaimKeeper keeper;
    keeper.SetLease(std::chrono::milliseconds(1000));
    auto seenWith = [&](const RunOwner& owner, const std::string& beat) {
        WriteFile(ClaimPathOf(target), ClaimText(owner, beat));
        return ReadClaim(target);
    };
    // This machine: the owner's process decides at once.
    EXPECT_FALSE(keeper.Abandoned(target, seenWith(ThisRunOwner(), "0000000000")));
    EXPECT_TRUE(keeper.Abandoned(target, seenWith(EndedOwner(), "0000000000")));
    // Elsewhere: a heartbeat resets the lease, stillness for a lease ends it.
    EXPECT_FALSE(keeper.Abandoned(target, seenWith(ForeignOwner(), "0000000000")));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(keeper.Abandoned(target, seenWith(ForeignOwner(), "0000000001")));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(keeper.Abandoned(target, seenWith(ForeignOwner(), "0000000001")));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(keeper.Abandoned(target, seenWith(ForeignOwner(), "0000000001")));
}

TEST(OutputClaimTest, TheSweepRemovesOnlyLeftoversOfEndedRuns) {
    TempFolder temp;
    const std::string folder = temp.Path();
    const RunOwner ended = EndedOwner();
    struct Case {
        std::string name;
        std::string content;
        int ageSeconds;
        bool removed;
    };
    const std::string mark(kReservationMark);
    const std::vector<Case> cases = {
        {".quillon-unfinished-" + ended.Text() + "-0-a.mp3", "x", 0, true},
        {".quillon-unfinished-" + ThisRunOwner().Text() + "-0-b.mp3", "x", 7200, false},
        // Another machine's: only once it stood still for the age given.
        {".quillon-unfinished-" + ForeignOwner().Text() + "-0-c.mp3", "x", 60, false},
        {".quillon-unfinished-" + ForeignOwner().Text() + "-1-d.mp3", "x", 7200, true},
        {".quillon-claiming-" + ended.Text() + "-00aa", "x", 0, true},
        {".quillon-claim-e.mp3", ClaimText(ended, "0000000000"), 0, true},
        {".quillon-claim-f.mp3", ClaimText(ForeignOwner(), "0000000000"), 60, false},
        {".quillon-claim-g.mp3", ClaimText(ThisRunOwner(), "0000000000"), 7200, false},
        {"reserved.mp3", mark + "owner " + ended.Text() + "\n", 0, true},
        {"reserved live.mp3", mark + "owner " + ThisRunOwner().Text() + "\n", 7200, false},
        {"same size.mp3", std::string(mark.size(), 'x'), 7200, false},
        {"user.mp3", "a user's file", 7200, false},
    };
    for (const Case& entry : cases) {
        WriteFile(folder + entry.name, entry.content);
        SetAge(folder + entry.name, entry.ageSeconds);
    }
    const std::vector<std::string> removed =
        RemoveAbandonedUnfinished(folder, std::chrono::seconds(600));
    for (const Case& entry : cases) {
        const bool gone =
            std::find(removed.begin(), removed.end(), folder + entry.name) != removed.end();
        EXPECT_EQ(gone, entry.removed) << entry.name;
        EXPECT_EQ(FileExists(folder + entry.name), !entry.removed) << entry.name;
    }
    EXPECT_EQ(removed.size(), 5u);
}

}  // namespace
}  // namespace engine
