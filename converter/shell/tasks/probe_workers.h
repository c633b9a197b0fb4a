#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/engine/probe/media_probe.h"
#include "converter/engine/task/media_record.h"

// What one probe found: the result text (a length, an error text or empty),
// whether that length is only the stand-in for an unknown one, the tags, and
// the tracks of a cue sheet. A plain text converts to it (a stand-in probe in
// tests).
struct ProbeAnswer {
    ProbeAnswer() = default;
    ProbeAnswer(std::string text) : result(std::move(text)) {}
    ProbeAnswer(const char* text) : result(text) {}
    ProbeAnswer(const engine::ProbeOutcome& outcome)
        : result(outcome.result),
          lengthUnknown(outcome.lengthUnknown),
          tags(outcome.tags),
          chapters(outcome.chapters) {}

    // The same as the engine's probe result.
    engine::ProbeOutcome Outcome() const {
        engine::ProbeOutcome outcome;
        outcome.result = result;
        outcome.lengthUnknown = lengthUnknown;
        outcome.tags = tags;
        outcome.chapters = chapters;
        return outcome;
    }

    std::string result;
    bool lengthUnknown = false;
    engine::MediaTags tags;
    int chapters = -1;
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

// The probe the window uses: the engine's ProbeMedia on the path.
ProbeWorkers::ProbeFn EngineProbe();
