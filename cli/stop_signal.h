#pragma once

#include <atomic>
#include <stop_token>
#include <thread>

namespace cli {

// Turns SIGINT, SIGQUIT, SIGTERM and SIGHUP into a stop request. The signal handler only writes
// one byte into a pipe (safe in a handler); a watcher thread reads it and requests a stop of
// Token(), which the batch runs with.
//
// Threads: constructed and destroyed on the main thread; the stop is requested on the watcher
// thread (callbacks registered on the token run there); the rest may be read from any thread.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool Interrupted() const { return stop_.stop_requested(); }
    std::stop_token Token() const { return stop_.get_token(); }
    // The number of the signal that arrived, 0 before one.
    int SignalNumber() const { return signalNumber_.load(); }

private:
    void Watch();

    std::stop_source stop_;
    std::atomic<int> signalNumber_{0};
    std::thread watcher_;
};

}  // namespace cli
