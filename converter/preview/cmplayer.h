#pragma once

// Drives one player process in slave mode: starts it with the option fields,
// writes one-line commands to it, reads what it prints, and reports the course
// of each run through five signals. At most one player runs at a time.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "converter/preview/auto_reset_event.h"
#include "converter/preview/player_options.h"
#include "converter/preview/player_output.h"

namespace platform {
class ChildProcess;
}

// Threads: lives on the interface thread, which starts and stops runs, sends
// commands, reads the output from the timers and emits every signal. Per run a
// command writer thread copies the one waiting command into the player's input,
// and a watchdog thread ends a player whose output has not been read for too
// long (the interface thread is blocked). Signals are always delivered from the
// event loop, never from inside the call that caused them.
class CMPlayer : public QObject {
    Q_OBJECT

public:
    explicit CMPlayer(QObject* parent = nullptr);
    ~CMPlayer() override;

    // Begins a run with the current options; nothing unless Stopped.
    void StartPlayer();
    // Ends a Launching or Playing run, asking the player to quit first (up to 51
    // times, 100 ms apart) and then by force; emits playerStopped.
    void StopPlayer();
    // While Playing: jumps to `seconds` from the start.
    void SeekTo(uint32_t seconds);
    // Hands one command (a line feed is added) to the command writer: 0 when the
    // player runs (the command is dropped while the writer is busy), else -1.
    int SendCommand(const std::string& command);

    preview::PlayerState State() const { return m_state; }
    const preview::PlayerMediaInfo& MediaInfo() const { return m_info; }
    preview::PlayerOptions& Options() { return m_options; }
    const preview::PlayerOptions& Options() const { return m_options; }
    // The arguments of the last run.
    const std::vector<std::string>& CommandLine() const { return m_commandLine; }
    // The process id of the running player, 0 when none.
    long PlayerPid() const;

    // The player is ended when its output has gone unread for longer than this.
    void SetWatchdogLimit(std::chrono::seconds limit) { m_watchdogLimit = limit.count(); }

    // Ids of the three timers (as the preview knows them) and their periods.
    static constexpr int kPollPeriodMs = 200;        // timer 4, while Launching
    static constexpr int kPositionPeriodMs = 500;    // timer 1, while Playing
    static constexpr int kExitCheckPeriodMs = 1000;  // timer 2, while Playing
    static constexpr int kQuitAttempts = 51;

signals:
    void playerLaunched();  // the process was created; Launching
    void playerStarted();   // playback has begun; Playing
    void playerFailed();    // the run ended without being asked to
    void playerEnded();     // the player exited on its own while Playing
    void playerStopped();   // StopPlayer ended the run

private:
    void PollOutput();
    void HandleLine(const std::string& line);
    void OnPositionTimer();
    void OnExitTimer();
    // Ends the run: the process by force, the helper threads, the pipes, the timers.
    void EndOfRunCleanup();
    // While Playing: the clean-up and state Stopped, no signal.
    void KillPlayer();
    bool ProcessRunning();
    void StopThreads();
    void CommandWriter();
    void Watchdog();
    void Post(void (CMPlayer::*signal)());
    void ApplyPriority();

    preview::PlayerOptions m_options;
    std::vector<std::string> m_commandLine;
    preview::PlayerState m_state = preview::PlayerState::Stopped;
    preview::PlayerMediaInfo m_info;
    std::unique_ptr<platform::ChildProcess> m_process;
    preview::OutputLineSplitter m_splitter;
    std::string m_lastLine;  // kept from one run to the next
    std::atomic<int64_t> m_lastPollTime{0};
    std::atomic<int64_t> m_watchdogLimit{20};
    std::atomic<bool> m_pipesOpen{false};

    char m_commandSlot[40] = {};
    bool m_slotFree = true;
    preview::AutoResetEvent m_commandReady;
    preview::AutoResetEvent m_commandDone;
    std::thread m_commandWriter;
    preview::AutoResetEvent m_writerLeft;  // set by the writer as it leaves
    preview::AutoResetEvent m_watchdogStop;
    std::thread m_watchdog;
    preview::AutoResetEvent m_watchdogLeft;

    QTimer m_pollTimer;
    QTimer m_positionTimer;
    QTimer m_exitTimer;
};
