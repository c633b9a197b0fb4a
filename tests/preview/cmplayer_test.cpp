// The player driver: a stand-in player script for the cases the real player
// cannot be made to show (it ignores "quit", it stops being read), and the
// real player on generated media.

#include "converter/preview/cmplayer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "common/temp_folder.h"
#include "preview_test_support.h"

using preview::PlayerState;

namespace {

// Every signal of a player, in the order they arrived.
class SignalLog {
public:
    explicit SignalLog(CMPlayer& player) {
        const std::pair<void (CMPlayer::*)(), const char*> kinds[] = {
            {&CMPlayer::playerLaunched, "launched"},
            {&CMPlayer::playerStarted, "started"},
            {&CMPlayer::playerFailed, "failed"},
            {&CMPlayer::playerEnded, "ended"},
            {&CMPlayer::playerStopped, "stopped"}};
        for (const auto& [signal, name] : kinds) {
            QObject::connect(&player, signal, &player,
                             [this, name = name] { names.push_back(name); });
        }
    }
    // Waits (running the event loop) until `name` has arrived; false after `ms`.
    bool WaitFor(const std::string& name, int ms = 10000) {
        return QTest::qWaitFor([&] { return Count(name) > 0; }, ms);
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    std::string Text() const {
        std::string all;
        for (const std::string& name : names) all += name + " ";
        return all;
    }
    std::vector<std::string> names;
};

// A player that starts at once, logs every command it reads, never quits on
// its own, and keeps a helper process in its group.
const char* kDeafPlayer =
    "echo 'ID_LENGTH=60.00'\n"
    "echo 'VO: [null] 277x216 => 277x216 Planar YV12'\n"
    "sleep 1000 &\n"
    "echo $! > \"$0.helper\"\n"
    "while IFS= read -r line; do printf '%s\\n' \"$line\" >> \"$0.commands\"; done\n"
    "sleep 1000\n";

int CountLines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int count = 0;
    for (std::string got; std::getline(in, got);) count += got == line;
    return count;
}

void UseMedia(CMPlayer& player, const std::string& program, const std::string& media) {
    player.Options().playerPath = program;
    player.Options().mediaArgument = media;
    player.Options().videoOutput = 1;  // -vo null
    player.Options().audioOutput = 1;  // -ao null
}

}  // namespace

TEST(PlayerDriver, StopEndsAPlayerThatIgnoresQuitByForceAndLeavesNothing) {
    TempFolder folder;
    const std::string script = folder / "deaf-player";
    previewtest::WriteScript(script, kDeafPlayer);
    CMPlayer player;
    SignalLog log(player);
    UseMedia(player, script, "/nowhere.avi");
    player.StartPlayer();
    ASSERT_EQ(player.State(), PlayerState::Launching);
    ASSERT_TRUE(log.WaitFor("started")) << log.Text();
    ASSERT_EQ(player.State(), PlayerState::Playing);
    EXPECT_EQ(player.MediaInfo().length, 60);
    const pid_t pid = static_cast<pid_t>(player.PlayerPid());

    player.SeekTo(30);
    QTest::qWait(300);
    player.StopPlayer();
    EXPECT_EQ(player.State(), PlayerState::Stopped);
    EXPECT_EQ(player.PlayerPid(), 0);
    EXPECT_FALSE(previewtest::ProcessExists(pid));  // ended and reaped
    const pid_t helper = std::atoi(ReadFile(script + ".helper").c_str());
    // What it started goes too (the kill reaches it a moment later).
    EXPECT_TRUE(QTest::qWaitFor([&] { return !previewtest::ProcessRunning(helper); }, 2000));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1);  // no zombie left to collect

    const std::string commands = ReadFile(script + ".commands");
    EXPECT_EQ(CountLines(commands, "seek 30 2"), 1);
    // Quit was asked for about every 100 ms, at most 51 times, before the force.
    const int quits = CountLines(commands, "quit");
    EXPECT_LE(quits, CMPlayer::kQuitAttempts);
    EXPECT_GE(quits, 40) << commands;

    ASSERT_TRUE(log.WaitFor("stopped"));
    QTest::qWait(50);
    EXPECT_EQ(log.Text(), "launched started stopped ");
}

TEST(PlayerDriver, WatchdogEndsThePlayerWhenTheOutputIsNotRead) {
    TempFolder folder;
    const std::string script = folder / "deaf-player";
    previewtest::WriteScript(script, kDeafPlayer);
    CMPlayer player;
    player.SetWatchdogLimit(std::chrono::seconds(1));
    SignalLog log(player);
    UseMedia(player, script, "/nowhere.avi");
    player.StartPlayer();
    ASSERT_TRUE(log.WaitFor("started"));
    const pid_t pid = static_cast<pid_t>(player.PlayerPid());

    // The interface thread is blocked: nothing polls the output.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_FALSE(previewtest::ProcessRunning(pid));
    // The next poll or exit check notices, once.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.Count("failed") + log.Count("ended") > 0; }, 5000));
    QTest::qWait(1200);
    EXPECT_EQ(log.Count("failed") + log.Count("ended"), 1) << log.Text();
    EXPECT_EQ(player.State(), PlayerState::Stopped);
    EXPECT_FALSE(previewtest::ProcessExists(pid));
}

TEST(PlayerDriver, CommandsGoThroughOneSlotOfThirtyNineCharacters) {
    TempFolder folder;
    const std::string script = folder / "deaf-player";
    previewtest::WriteScript(script, kDeafPlayer);
    CMPlayer player;
    SignalLog log(player);
    EXPECT_EQ(player.SendCommand("get_time_pos"), -1);  // nothing runs
    UseMedia(player, script, "/nowhere.avi");
    player.StartPlayer();
    ASSERT_TRUE(log.WaitFor("started"));

    // The line feed falls beyond the 39 characters: the next command continues the line.
    EXPECT_EQ(player.SendCommand(std::string(50, 'a')), 0);
    QTest::qWait(200);
    EXPECT_EQ(player.SendCommand("get_time_pos"), 0);
    QTest::qWait(300);
    EXPECT_EQ(CountLines(ReadFile(script + ".commands"), std::string(39, 'a') + "get_time_pos"), 1);
    player.StopPlayer();
    EXPECT_EQ(player.SendCommand("get_time_pos"), -1);
}

TEST(PlayerDriver, StartWhileLaunchingChangesNothing) {
    TempFolder folder;
    const std::string script = folder / "silent-player";
    previewtest::WriteScript(script, "exec sleep 1000\n");
    CMPlayer player;
    SignalLog log(player);
    UseMedia(player, script, "/nowhere.avi");
    player.StartPlayer();
    const long pid = player.PlayerPid();
    player.StartPlayer();
    EXPECT_EQ(player.PlayerPid(), pid);
    QTest::qWait(500);
    EXPECT_EQ(player.State(), PlayerState::Launching);
    EXPECT_EQ(log.Text(), "launched ");
    player.StopPlayer();  // it never reads "quit": ended by force
    EXPECT_FALSE(previewtest::ProcessExists(static_cast<pid_t>(pid)));
}

TEST(PlayerDriver, MissingPlayerProgramFailsWithoutLaunching) {
    CMPlayer player;
    SignalLog log(player);
    UseMedia(player, "/nonexistent/player", "/nowhere.avi");
    player.StartPlayer();
    EXPECT_EQ(player.State(), PlayerState::Stopped);
    ASSERT_TRUE(log.WaitFor("failed"));
    EXPECT_EQ(log.Text(), "failed ");
}

TEST(PlayerDriver, RealPlayerPlaysSeeksAndEndsOnce) {
    TempFolder folder;
    const std::string video = folder / "clip.avi";
    ASSERT_TRUE(previewtest::MakeVideo(video, 6));
    CMPlayer player;
    SignalLog log(player);
    UseMedia(player, previewtest::RealPlayer(), video);
    player.StartPlayer();
    ASSERT_TRUE(log.WaitFor("started")) << log.Text();
    EXPECT_EQ(player.MediaInfo().length, 6);
    EXPECT_TRUE(player.MediaInfo().hasVideo);
    EXPECT_EQ(player.MediaInfo().videoWidth, 320);
    player.SeekTo(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.MediaInfo().position >= 3; }, 3000));
    const pid_t pid = static_cast<pid_t>(player.PlayerPid());
    // At the end of the media the player exits: one of the two checks reports it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.State() == PlayerState::Stopped; }, 15000));
    QTest::qWait(1200);
    EXPECT_EQ(log.Count("failed") + log.Count("ended"), 1) << log.Text();
    EXPECT_FALSE(previewtest::ProcessExists(pid));
}

TEST(PlayerDriver, RealPlayerAudioOnlyAndUnreadableFiles) {
    TempFolder folder;
    // The player names the file in its own lines: only its status lines end a run.
    const std::string audio = folder / "Exiting song - interrupted take.mp3";
    ASSERT_TRUE(previewtest::MakeAudio(audio, 20));
    CMPlayer player;
    SignalLog log(player);
    UseMedia(player, previewtest::RealPlayer(), audio);
    player.StartPlayer();
    ASSERT_TRUE(log.WaitFor("started")) << log.Text();
    EXPECT_FALSE(player.MediaInfo().hasVideo);
    EXPECT_EQ(player.MediaInfo().length, 20);
    const pid_t pid = static_cast<pid_t>(player.PlayerPid());
    player.StopPlayer();  // the player obeys "quit"
    EXPECT_FALSE(previewtest::ProcessExists(pid));
    ASSERT_TRUE(log.WaitFor("stopped"));

    const std::string junk = folder / "-junk.avi";  // also: a name like an option
    WriteFile(junk, "not a media file");
    log.names.clear();
    UseMedia(player, previewtest::RealPlayer(), junk);
    player.StartPlayer();
    ASSERT_TRUE(log.WaitFor("failed")) << log.Text();
    EXPECT_EQ(log.Text(), "launched failed ");
    EXPECT_EQ(player.State(), PlayerState::Stopped);
}

// Run only as the program that the next test kills: starts a player and waits.
TEST(PlayerDriverHelper, StartPlayerAndWaitToBeKilled) {
    const char* pidFile = std::getenv("QUILLON_PLAYER_PID_FILE");
    if (!pidFile) GTEST_SKIP() << "started only by KilledProgramLeavesNoPlayer";
    CMPlayer player;
    UseMedia(player, std::getenv("QUILLON_PLAYER_PROGRAM"), "/nowhere.avi");
    player.StartPlayer();
    WriteFile(pidFile, std::to_string(player.PlayerPid()));
    for (;;) pause();
}

TEST(PlayerDriver, KilledProgramLeavesNoPlayer) {
    TempFolder folder;
    // A player that would never notice its pipes closing: it reads and writes nothing.
    const std::string script = folder / "hermit-player";
    previewtest::WriteScript(script, "trap '' HUP PIPE\nexec sleep 1000\n");
    const std::string pidFile = folder / "player.pid";
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        setenv("QUILLON_PLAYER_PID_FILE", pidFile.c_str(), 1);
        setenv("QUILLON_PLAYER_PROGRAM", script.c_str(), 1);
        execl("/proc/self/exe", "preview_player_test",
              "--gtest_filter=PlayerDriverHelper.StartPlayerAndWaitToBeKilled", nullptr);
        _exit(127);
    }
    pid_t player = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (player = std::atoi(ReadFile(pidFile).c_str())) > 0; },
                                10000));
    EXPECT_TRUE(previewtest::ProcessRunning(player));
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    // The player asked for a signal at its parent's death.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !previewtest::ProcessRunning(player); }, 3000));
}
