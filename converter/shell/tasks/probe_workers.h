#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/task/media_record.h"

// What one probe found: the probe's outcome (its verdict, length and tags),
// the refusal of a cue sheet, and the tracks of a sheet. An outcome converts to
// it (a stand-in probe in tests).
struct ProbeAnswer {
    ProbeAnswer() = default;
    ProbeAnswer(engine::ProbeOutcome probed) : outcome(std::move(probed)) {}

    // The file gives no row: its probe turned it away, or its sheet is refused.
    bool Rejects() const {
        return engine::RejectsFile(outcome.verdict) || sheetRefusal.has_value();
    }

    engine::ProbeOutcome outcome;
    // Why a ".cue" file cannot be used; nothing when it can.
    std::optional<engine::CueRefusal> sheetRefusal;
    // A ".cue" file, or an album file with its sheet inside: a task per track
    // (travelling with the answer, they go when the answer is dropped). Empty
    // for a plain file.
    std::vector<engine::CMediaRecord> tracks;
};

// Runs media probes on threads of their own, at most `maxParallel` at once, in
// the order they were queued. Threads start when there is work and end when the
// queue is empty, so an idle list runs no thread (one that ended is joined when
// the next starts, or when the workers go).
//
// Threads: Enqueue(), Pending(), Shutdown() and the destructor on the owner's
// thread; the probe and `done` run on a probe thread. Shutdown() drops the
// queued paths, stops every running probe and returns at once: a probe still
// running ends on its own thread and its result is dropped. Once Shutdown()
// has returned, `done` is never called again. The destructor shuts down and
// then joins the probe threads: a probe that honours its stop token ends
// within about 100 ms, so the owner never waits long.
class ProbeWorkers {
public:
    // Probes one path. The stop token is raised when the owner shuts down; a
    // probe should then return within about 100 ms (its result is not used).
    using ProbeFn = std::function<ProbeAnswer(const std::string& path, std::stop_token stop)>;
    // Told of one finished probe: the ticket Enqueue() gave and what it found.
    using DoneFn = std::function<void(uint64_t ticket, const ProbeAnswer& answer)>;

    ProbeWorkers(ProbeFn probe, DoneFn done, int maxParallel);
    ~ProbeWorkers();
    ProbeWorkers(const ProbeWorkers&) = delete;
    ProbeWorkers& operator=(const ProbeWorkers&) = delete;

    // Queues one path; returns its ticket (1, 2, 3 ... in queueing order).
    uint64_t Enqueue(std::string path);
    // Queues the paths in their order at once (a large add takes the lock
    // once and starts its threads once); returns the first one's ticket, the
    // others following by one; 0 when shut down.
    uint64_t EnqueueAll(std::vector<std::string> paths);
    // Paths queued or being probed whose result has not been handed to `done`.
    int Pending() const;
    void Shutdown();

    // The number of probes run at once on this machine: one per core, at least 2.
    static int DefaultParallel();

private:
    void Run(std::stop_token stop);
    // Takes the threads that have ended out of `threads_`; the caller joins them.
    std::vector<std::jthread> TakeEnded();

    const ProbeFn probe_;
    const DoneFn done_;
    const int maxParallel_;

    mutable std::mutex mutex_;  // guards everything below
    std::deque<std::pair<uint64_t, std::string>> queue_;
    uint64_t lastTicket_ = 0;
    int running_ = 0;  // threads probing or about to
    int pending_ = 0;  // queued + being probed
    bool shutDown_ = false;
    std::vector<std::jthread> threads_;
    std::vector<std::thread::id> ended_;  // threads of `threads_` that have returned
    // Held while `done` runs, so that Shutdown() can wait for a call in flight
    // (never for a probe) before the owner goes away.
    std::mutex delivery_;
};

// The probe the window uses: the engine's ProbeMediaFully on the path.
ProbeWorkers::ProbeFn EngineProbe();
