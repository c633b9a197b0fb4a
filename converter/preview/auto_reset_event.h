#pragma once

// An event that wakes one waiter and then resets itself, for the hand-over
// between the interface thread and a player run's helper threads.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace preview {

// Threads: any thread may signal, test or wait.
class AutoResetEvent {
public:
    void Signal() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_signalled = true;
        }
        m_wake.notify_one();
    }

    // True, and reset, when it was signalled; never blocks.
    bool TryTake() {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool was = m_signalled;
        m_signalled = false;
        return was;
    }

    // Waits for the signal, at most `timeout` (negative: no limit); true when it came.
    bool Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (timeout.count() < 0) {
            m_wake.wait(lock, [this] { return m_signalled; });
        } else if (!m_wake.wait_for(lock, timeout, [this] { return m_signalled; })) {
            return false;
        }
        m_signalled = false;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_signalled = false;
};

}  // namespace preview
