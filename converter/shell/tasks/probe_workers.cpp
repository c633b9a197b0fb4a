#include "converter/shell/tasks/probe_workers.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

#include "converter/engine/probe/media_probe.h"

struct ProbeWorkers::State {
    ProbeFn probe;
    DoneFn done;
    int maxParallel = 2;

    std::mutex mutex;  // guards everything below
    std::deque<std::pair<uint64_t, std::string>> queue;
    uint64_t lastTicket = 0;
    int running = 0;  // threads alive
    int pending = 0;  // queued + being probed
    bool shutDown = false;
    // Held while `done` runs, so that Shutdown() can wait for a call in flight
    // (never for a probe) before the owner goes away.
    std::mutex delivery;
    std::atomic<bool> stop{false};
};

ProbeWorkers::ProbeWorkers(ProbeFn probe, DoneFn done, int maxParallel)
    : state_(std::make_shared<State>()) {
    state_->probe = std::move(probe);
    state_->done = std::move(done);
    state_->maxParallel = std::max(1, maxParallel);
}

ProbeWorkers::~ProbeWorkers() {
    Shutdown();
}

int ProbeWorkers::DefaultParallel() {
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

uint64_t ProbeWorkers::Enqueue(std::string path) {
    std::lock_guard lock(state_->mutex);
    if (state_->shutDown) return 0;
    const uint64_t ticket = ++state_->lastTicket;
    state_->queue.emplace_back(ticket, std::move(path));
    ++state_->pending;
    if (state_->running < state_->maxParallel) {
        ++state_->running;
        // Detached: a probe that cannot be stopped must not hold up the owner's
        // shut-down; the thread keeps the state alive until it ends.
        std::thread(&ProbeWorkers::Run, state_).detach();
    }
    return ticket;
}

int ProbeWorkers::Pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending;
}

void ProbeWorkers::Shutdown() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->shutDown) return;
        state_->shutDown = true;
        state_->queue.clear();
        state_->pending = 0;
    }
    state_->stop = true;
    // A result being handed over right now finishes first; none follows.
    std::lock_guard delivery(state_->delivery);
}

void ProbeWorkers::Run(std::shared_ptr<State> state) {
    for (;;) {
        std::pair<uint64_t, std::string> job;
        {
            std::lock_guard lock(state->mutex);
            if (state->shutDown || state->queue.empty()) {
                --state->running;
                return;
            }
            job = std::move(state->queue.front());
            state->queue.pop_front();
        }
        const ProbeAnswer result = state->probe(job.second, state->stop);
        std::lock_guard delivery(state->delivery);
        {
            std::lock_guard lock(state->mutex);
            if (state->shutDown) continue;
            --state->pending;
        }
        state->done(job.first, result);
    }
}

ProbeWorkers::ProbeFn EngineProbe() {
    // Closing the window sets `stop`: a running probe then ends its encoder at once.
    return [](const std::string& path, const std::atomic<bool>& stop) {
        return ProbeAnswer(engine::ProbeMediaFully(path, [&stop] { return stop.load(); }));
    };
}
