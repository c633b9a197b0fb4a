/*
 * Runs the player as a child process and moves each run through Stopped, Launching and Playing.
 * StartPlayer resets the per-run state and starts the command writer and watchdog threads, then
 * the process and the poll timer. PollOutput feeds output bytes through the line splitter into
 * HandleLine, whose start marker swaps the poll timer for the position and exit timers. Commands
 * pass through one 40-byte slot and two events, so at most one command waits for the writer. Each
 * started run ends in EndOfRunCleanup, and every signal is posted through the event loop.
 */
#include "converter/preview/cmplayer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <ctime>

#include "converter/preview/player_command_line.h"
#include "platform/child_process.h"
#include "platform/process_priority.h"
#include "scribe/scribe.h"

namespace {

// Wall-clock seconds: PollOutput stamps m_lastPollTime with them and the watchdog compares the gap
// with m_watchdogLimit, so one-second resolution is enough.
int64_t CalendarSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Stops a helper thread: wakes it through its event, again after every
// `period` until it has said it is leaving, then joins it.
void StopThread(std::thread& thread, preview::AutoResetEvent& wake, preview::AutoResetEvent& left,
                std::chrono::milliseconds period) {
    if (!thread.joinable()) return;
    for (;;) {
        wake.Signal();
        // Signalling again each period reaches a thread that was busy, for instance inside a
        // write, when the first signal came; the loop leaves only after the thread has set its
        // leaving event.
        if (left.Wait(period)) break;
    }
    thread.join();
}

// The wait cursor while StopPlayer blocks the interface thread.
class WaitCursor {
public:
    WaitCursor()
        : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_shown) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (m_shown) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

}  // namespace

CMPlayer::CMPlayer(QObject* parent) : QObject(parent) {
    m_pollTimer.setInterval(kPollPeriodMs);
    m_positionTimer.setInterval(kPositionPeriodMs);
    m_exitTimer.setInterval(kExitCheckPeriodMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &CMPlayer::PollOutput);
    connect(&m_positionTimer, &QTimer::timeout, this, &CMPlayer::OnPositionTimer);
    connect(&m_exitTimer, &QTimer::timeout, this, &CMPlayer::OnExitTimer);
}

CMPlayer::~CMPlayer() {
    if (m_state != preview::PlayerState::Stopped) StopPlayer();
    if (m_process) EndOfRunCleanup();
}

long CMPlayer::PlayerPid() const {
    return m_process ? static_cast<long>(m_process->Pid()) : 0;
}

void CMPlayer::Post(void (CMPlayer::*signal)()) {
    // Queued like a posted message: the receiver hears of it from the event
    // loop, after the current handler has finished.
    QMetaObject::invokeMethod(
        this, [this, signal] { emit(this->*signal)(); }, Qt::QueuedConnection);
}

bool CMPlayer::ProcessRunning() {
    return m_process && m_process->Started() && !m_process->TryWait().has_value();
}

void CMPlayer::StartPlayer() {
    // A second start during a run is ignored rather than replacing the live process.
    if (m_state != preview::PlayerState::Stopped) return;

    // Per-run state is reset before the threads start, because they read the slot, the poll stamp
    // and the events at once; signals left over from the last run are drained so the writer copies
    // no old command and the watchdog does not leave at once.
    m_info = preview::PlayerMediaInfo();
    m_slotFree = true;
    std::memset(m_commandSlot, 0, sizeof m_commandSlot);
    m_lastPollTime = CalendarSeconds();
    m_splitter.Clear();
    m_commandReady.TryTake();
    m_commandDone.TryTake();
    m_watchdogStop.TryTake();
    m_process = std::make_unique<platform::ChildProcess>();
    // Must be true before the writer starts, because the writer leaves at its first wake-up when
    // the flag is false.
    m_pipesOpen = true;
    try {
        m_commandWriter = std::thread(&CMPlayer::CommandWriter, this);
        m_watchdog = std::thread(&CMPlayer::Watchdog, this);
    } catch (const std::system_error&) {
        // No thread, no run, and nothing to report.
        m_pipesOpen = false;
        // If only the second thread failed, the writer is already running; with the flag cleared
        // it leaves at its next wake-up and is joined here.
        StopThreads();
        m_process.reset();
        return;
    }

    // Kept for CommandLine() even when the start fails.
    m_commandLine = preview::BuildCommandLine(m_options);
    if (!m_process->Start(m_options.playerPath, m_commandLine)) {
        m_pipesOpen = false;
        m_pollTimer.stop();
        m_positionTimer.stop();
        m_exitTimer.stop();
        StopThreads();
        m_process.reset();
        // The state stays Stopped, so a listener may call StartPlayer again once the posted signal
        // arrives.
        Post(&CMPlayer::playerFailed);
        return;
    }
    ApplyPriority();
    m_state = preview::PlayerState::Launching;
    m_pollTimer.start();
    Post(&CMPlayer::playerLaunched);
}

void CMPlayer::ApplyPriority() {
    bool needsPrivilege = false;
    // Example: class 0 gives nice 19 and class 1 gives 10; classes 3 to 5 give 0 with
    // needsPrivilege set, so only the log line marks them; class 2 gives 0.
    const int nice = preview::NiceValueOf(m_options.processPriority, &needsPrivilege);
    if (needsPrivilege) {
        const std::string line = "Preview: priority class " +
                                 std::to_string(m_options.processPriority) +
                                 " needs privileges; the player runs at normal priority";
        WriteLogLine(line.c_str());
    }
    if (nice != 0) platform::SetProcessGroupNice(m_process->Pid(), nice);
}

int CMPlayer::SendCommand(const std::string& command) {
    // Returns -1 when there is no run or the player has exited.
    if (!m_pipesOpen || !ProcessRunning()) return -1;
    const std::string line = command + "\n";
    // The slot is reused only after the writer has signalled that the previous copy-and-write is
    // done; taking that signal here frees the slot again within a run.
    if (m_commandDone.TryTake()) m_slotFree = true;
    if (m_slotFree) {
        m_slotFree = false;
        // At most 39 bytes plus the terminator: "seek 359999 2" with its line feed is 14 bytes and
        // fits, while a longer command loses its tail, line feed included.
        const std::size_t count = std::min(line.size(), sizeof m_commandSlot - 1);
        std::memcpy(m_commandSlot, line.data(), count);
        m_commandSlot[count] = '\0';
        m_commandReady.Signal();
    }
    // Otherwise the writer is still busy with the previous command: this one is
    // dropped, so a player that stopped reading cannot block the interface.
    return 0;
}

void CMPlayer::SeekTo(uint32_t seconds) {
    if (m_state != preview::PlayerState::Playing) return;
    // For 90 seconds the writer receives "seek 90 2" plus a line feed.
    SendCommand("seek " + std::to_string(seconds) + " 2");
}

void CMPlayer::CommandWriter() {
    for (;;) {
        m_commandReady.Wait();
        // StopThread wakes the writer through m_commandReady, so a wake-up with the pipes closed
        // means leave, not write.
        if (!m_pipesOpen) break;
        char command[sizeof m_commandSlot];
        // Copied out so the interface thread may refill the slot once m_commandDone is taken; the
        // last byte is forced to a terminator.
        std::memcpy(command, m_commandSlot, sizeof command);
        command[sizeof command - 1] = '\0';
        // May block while the player does not read; the end of the run kills
        // the player first, which ends the write.
        m_process->WriteInput(command);
        m_commandDone.Signal();
    }
    m_writerLeft.Signal();
}

void CMPlayer::Watchdog() {
    // Wakes once a second until the stop event arrives. With the default limit of 20, a poll stamp
    // more than 20 seconds old ends the player, and PollOutput then finds it gone.
    while (!m_watchdogStop.Wait(std::chrono::milliseconds(1000))) {
        if (CalendarSeconds() - m_lastPollTime > m_watchdogLimit) m_process->Terminate();
    }
    m_watchdogLeft.Signal();
}

void CMPlayer::StopThreads() {
    // The writer's wake-up loop uses a 100 ms period, the watchdog's one second, matching how
    // often each can next look at its event.
    StopThread(m_commandWriter, m_commandReady, m_writerLeft, std::chrono::milliseconds(100));
    StopThread(m_watchdog, m_watchdogStop, m_watchdogLeft, std::chrono::milliseconds(1000));
    // Drains the signals the wake-up loops left, so the next run starts with clear events.
    m_commandReady.TryTake();
    m_commandDone.TryTake();
    m_watchdogStop.TryTake();
}

void CMPlayer::EndOfRunCleanup() {
    // Terminating before StopThreads lets the writer leave a blocked write so it can be joined.
    if (m_process) m_process->Terminate();  // the player and all it started
    m_pipesOpen = false;
    m_pollTimer.stop();
    m_positionTimer.stop();
    m_exitTimer.stop();
    StopThreads();
    if (m_process) {
        m_process->Wait();  // reaped: no zombie stays behind
        m_process.reset();
    }
    m_splitter.Clear();
}

void CMPlayer::KillPlayer() {
    if (m_state != preview::PlayerState::Playing) return;
    EndOfRunCleanup();
    m_state = preview::PlayerState::Stopped;
}

void CMPlayer::StopPlayer() {
    if (m_state == preview::PlayerState::Stopped) return;
    WaitCursor waitCursor;
    // With 51 attempts 100 ms apart, the interface thread waits at most about 5.1 seconds before
    // the forced end.
    for (int attempt = 0; attempt < kQuitAttempts; ++attempt) {
        // Commands sent while the writer is busy are dropped; the next round
        // sends "quit" again.
        SendCommand("quit");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (m_state == preview::PlayerState::Stopped || !ProcessRunning()) break;
    }
    EndOfRunCleanup();
    // Emitted later from the event loop, so listeners already see the state Stopped.
    Post(&CMPlayer::playerStopped);
    m_state = preview::PlayerState::Stopped;
}

void CMPlayer::OnPositionTimer() {
    // The answer comes back as an ANS_TIME_POSITION line that a later poll reads into the
    // position.
    if (ProcessRunning()) SendCommand("get_time_pos");
    PollOutput();
}

void CMPlayer::OnExitTimer() {
    if (m_state != preview::PlayerState::Playing) return;
    // The player exited on its own: KillPlayer reaps it and resets the state before playerEnded is
    // delivered.
    if (!ProcessRunning()) {
        KillPlayer();
        Post(&CMPlayer::playerEnded);
    }
}

void CMPlayer::PollOutput() {
    // At most 100 lines per call, so a talkative player cannot hold the interface thread; the
    // timers call again.
    for (int step = 0; step < 100; ++step) {
        if (!m_pipesOpen) return;
        if (!ProcessRunning()) {
            m_pollTimer.stop();
            EndOfRunCleanup();
            m_state = preview::PlayerState::Stopped;
            Post(&CMPlayer::playerFailed);
            return;
        }
        const long waiting = m_process->Peek();
        const std::size_t room = m_splitter.Room();
        // Reads only what is waiting, and no more than the splitter's room, so pending text never
        // exceeds 80 bytes. Example: 200 bytes waiting and 30 pending give a 50-byte read.
        if (waiting > 0 && room > 0) {
            char bytes[preview::OutputLineSplitter::kLookAhead];
            const std::size_t want = std::min(static_cast<std::size_t>(waiting), room);
            const long got = m_process->Read(bytes, want, 0);
            if (got > 0) m_splitter.Append(bytes, static_cast<std::size_t>(got));
        }
        // Stamped on every pass, even when no line came, which is what keeps the watchdog from
        // firing.
        m_lastPollTime = CalendarSeconds();
        if (!m_splitter.HasBytes()) return;

        const std::string line = m_splitter.TakeLine();
        // Consecutive identical lines are handled once, such as a status line the player repeats.
        if (!line.empty() && line != m_lastLine) {
            m_lastLine = line;
            HandleLine(line);
        }
        std::this_thread::yield();
    }
}

void CMPlayer::HandleLine(const std::string& line) {
    // ParseOutputLine fills m_info as it reads; only the returned event changes the run.
    switch (preview::ParseOutputLine(line, m_state, m_info)) {
        case preview::OutputEvent::StartMarker:
            // A start marker from a player that has already exited is ignored; the next poll finds
            // it gone and reports playerFailed.
            if (!ProcessRunning()) return;
            m_pollTimer.stop();
            m_positionTimer.start();
            m_exitTimer.start();
            m_state = preview::PlayerState::Playing;
            Post(&CMPlayer::playerStarted);
            return;
        // The player gave up while launching, so the run ends as a failure.
        case preview::OutputEvent::ExitMarker:
            m_pollTimer.stop();
            EndOfRunCleanup();
            m_state = preview::PlayerState::Stopped;
            Post(&CMPlayer::playerFailed);
            return;
        case preview::OutputEvent::None:
            return;
    }
}
