#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
// queue is empty, so an idle list holds no thread.
//
// Threads: Enqueue(), Pending() and Shutdown() on the owner's thread; the probe
// and `done` run on a probe thread. Shutdown() (also run by the destructor)
// drops the queued paths, raises the stop flag that every running probe is
// given, and returns at once: a probe still running finishes on its own thread
// and its result is dropped. Once Shutdown() has returned, `done` is never
// called again.
class ProbeWorkers {
public:
    // Probes one path. `stop` rises when the owner shuts down; a probe that can
    // give up early should then return at once (its result is not used).
    using ProbeFn =
        std::function<ProbeAnswer(const std::string& path, const std::atomic<bool>& stop)>;
    // Told of one finished probe: the ticket Enqueue() gave and what it found.
    using DoneFn = std::function<void(uint64_t ticket, const ProbeAnswer& answer)>;

    ProbeWorkers(ProbeFn probe, DoneFn done, int maxParallel);
    ~ProbeWorkers();
    ProbeWorkers(const ProbeWorkers&) = delete;
    ProbeWorkers& operator=(const ProbeWorkers&) = delete;

    // Queues one path; returns its ticket (1, 2, 3 ... in queueing order).
    uint64_t Enqueue(std::string path);
    // Paths queued or being probed whose result has not been handed to `done`.
    int Pending() const;
    void Shutdown();

    // The number of probes run at once on this machine: one per core, at least 2.
    static int DefaultParallel();

private:
    struct State;
    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

// The probe the window uses: the engine's ProbeMediaFully on the path.
ProbeWorkers::ProbeFn EngineProbe();
