#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "converter/engine/input/folder_walk.h"

// Opens the folders of each add off the interface thread, so that a large
// tree never holds the window up. Every add (a file dialog choice, a drop, the
// command line) goes through here and comes back, on the interface thread and
// in the order of adding, as its inputs (engine::ExpandAddedPaths): the
// files, and the folders that were empty or could not be read. A large add
// comes back in parts, one part a turn of the event loop, so that no turn
// spends long on it.
// Threads: interface thread only; the walks run on one thread of their own.
class CAddWalker : public QObject {
    Q_OBJECT
public:
    // One part of an add's inputs; `first` and `last` tell where it stands.
    using WalkedFn =
        std::function<void(std::span<const engine::AddedInput> part, bool first, bool last)>;

    explicit CAddWalker(WalkedFn handOver, QObject* parent = nullptr);
    // Stops the walk running and waits for its thread (a walk asks between
    // entries, so this is quick).
    ~CAddWalker() override;

    // Queues one add; an empty list is ignored.
    void Walk(std::vector<std::string> paths);
    // True while any add has not been handed over yet.
    bool IsBusy() const { return waiting_ > 0; }
    // Media files the walk running now has found so far.
    int FoundCount() const { return found_.load(std::memory_order_relaxed); }
    // Drops every add not handed over yet and stops the walk running; stays
    // ready for later adds.
    void DropAll();

signals:
    void busyChanged(bool busy);

private:
    struct Job {
        uint64_t generation = 0;
        std::vector<std::string> paths;
    };
    using Inputs = std::shared_ptr<const std::vector<engine::AddedInput>>;
    // A walked add, handed over from `from` on.
    struct Walked {
        Inputs inputs;
        std::size_t from = 0;
    };

    void Run(std::stop_token stop);
    void OnWalked(uint64_t generation, Inputs inputs);
    void HandOverPart();
    void AskForPart();

    WalkedFn handOver_;
    int waiting_ = 0;                // adds queued and not handed over whole
    std::deque<Walked> walkedAdds_;  // walked, in the order of adding
    bool partAsked_ = false;         // a HandOverPart() call is on its way
    std::atomic<int> found_{0};
    // Raised by DropAll(): a walk of an older generation stops, and its
    // result is not taken.
    std::atomic<uint64_t> generation_{0};
    std::mutex mutex_;  // guards queue_
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::jthread thread_;  // last member: it goes first
};
