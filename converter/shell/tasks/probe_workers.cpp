/*
 * Runs probes on threads started on demand. EnqueueAll gives each path a ticket, queues it under
 * mutex_ and starts threads up to maxParallel_. Each Run takes the queue front, probes outside the
 * lock, then hands the answer to done_ while holding delivery_. A thread that finds the queue
 * empty or shut down records its id in ended_ and returns; it is joined by a later EnqueueAll or
 * the destructor.
 */
#include "converter/shell/tasks/probe_workers.h"

#include <algorithm>

#include "converter/engine/probe/media_probe.h"

ProbeWorkers::ProbeWorkers(ProbeFn probe, DoneFn done, int maxParallel)
    : probe_(std::move(probe)), done_(std::move(done)), maxParallel_(std::max(1, maxParallel)) {}

ProbeWorkers::~ProbeWorkers() {
    Shutdown();
    // Joined outside mutex_: an ending Run takes mutex_ on its way out and would block on it.
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex_);
        threads = std::move(threads_);
    }
    // Stopped by Shutdown(): each ends within a poll of its probe.
    for (std::jthread& thread : threads) thread.join();
}

int ProbeWorkers::DefaultParallel() {
    // hardware_concurrency may report 0; the floor of 2 still applies.
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

uint64_t ProbeWorkers::Enqueue(std::string path) {
    std::vector<std::string> paths;
    paths.push_back(std::move(path));
    return EnqueueAll(std::move(paths));
}

uint64_t ProbeWorkers::EnqueueAll(std::vector<std::string> paths) {
    std::vector<std::jthread> ended;
    uint64_t first = 0;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_ || paths.empty()) return 0;
        // With lastTicket_ at 4 and three paths, the tickets are 5, 6 and 7 and 5 is returned.
        first = lastTicket_ + 1;
        for (std::string& path : paths) queue_.emplace_back(++lastTicket_, std::move(path));
        pending_ += static_cast<int>(paths.size());
        // With maxParallel_ 4, three running and ten paths, one thread starts; a full pool starts
        // none.
        const int wanted = std::min<int>(maxParallel_ - running_, static_cast<int>(paths.size()));
        if (wanted > 0) ended = TakeEnded();
        for (int i = 0; i < wanted; ++i) {
            ++running_;
            threads_.emplace_back([this](std::stop_token stop) { Run(stop); });
        }
    }
    // They have returned already: joining them only collects them.
    for (std::jthread& thread : ended) thread.join();
    return first;
}

std::vector<std::jthread> ProbeWorkers::TakeEnded() {
    std::vector<std::jthread> taken;
    for (const std::thread::id id : ended_) {
        const auto at =
            std::find_if(threads_.begin(), threads_.end(),
                         [id](const std::jthread& thread) { return thread.get_id() == id; });
        if (at == threads_.end()) continue;
        taken.push_back(std::move(*at));
        threads_.erase(at);
    }
    ended_.clear();
    return taken;
}

int ProbeWorkers::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void ProbeWorkers::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
        shutDown_ = true;
        queue_.clear();
        // Pending() reads 0 at once after a shutdown.
        pending_ = 0;
        for (std::jthread& thread : threads_) thread.request_stop();
    }
    // A result being handed over right now finishes first; none follows.
    std::lock_guard delivery(delivery_);
}

void ProbeWorkers::Run(std::stop_token stop) {
    for (;;) {
        std::pair<uint64_t, std::string> job;
        {
            std::lock_guard lock(mutex_);
            // running_ drops under the same lock that saw the queue empty, so an EnqueueAll right
            // after starts a fresh thread and no path is left unprobed.
            if (shutDown_ || queue_.empty()) {
                --running_;
                ended_.push_back(std::this_thread::get_id());
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        const ProbeAnswer result = probe_(job.second, stop);
        // delivery_ is taken before shutDown_ is checked: Shutdown's lock on delivery_ either
        // waits for this done_ call or comes first, and then the check sees shutDown_.
        std::lock_guard delivery(delivery_);
        {
            std::lock_guard lock(mutex_);
            // The next pass sees shutDown_ and ends the thread.
            if (shutDown_) continue;
            --pending_;
        }
        done_(job.first, result);
    }
}

ProbeWorkers::ProbeFn EngineProbe() {
    // Closing the window raises the stop: a running probe then ends its encoder at once.
    return [](const std::string& path, std::stop_token stop) {
        return ProbeAnswer(engine::ProbeMediaFully(path, std::move(stop)));
    };
}
