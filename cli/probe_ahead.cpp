/*
 * Probes the files in order on a background thread and gives the results to callers by index. Run
 * appends each outcome under mutex_ and wakes the waiters; Result blocks until its index is filled
 * or finished_ is set. Because results are appended in input order, index i is ready exactly when
 * results_.size() > i.
 */
#include "cli/probe_ahead.h"

#include "converter/engine/probe/media_probe.h"

namespace cli {

ProbeAhead::ProbeAhead(std::vector<Input> inputs, std::stop_token stop)
    : inputs_(std::move(inputs)) {
    thread_ = std::jthread([this](std::stop_token own) { Run(own); });
    // Registered after the thread exists. A stop that was already requested runs this callback at
    // once, so the new thread stops straight away.
    forwardStop_.emplace(std::move(stop), [this] { thread_.request_stop(); });
}

// The stop is forwarded no more; the thread is stopped and joined (std::jthread).
ProbeAhead::~ProbeAhead() = default;

std::optional<engine::ProbeOutcome> ProbeAhead::Result(std::size_t index) {
    std::unique_lock lock(mutex_);
    // finished_ releases waiters whose index will never be filled.
    changed_.wait(lock, [&] { return index < results_.size() || finished_; });
    if (index < results_.size()) return results_[index];
    return std::nullopt;
}

void ProbeAhead::Run(std::stop_token stop) {
    for (Input& input : inputs_) {
        if (stop.stop_requested()) break;
        engine::ProbeOutcome result;  // an unneeded file's stays empty
        if (input.known) {
            result = std::move(*input.known);
        } else if (input.needed) {
            result = engine::ProbeMediaFully(input.path, stop);
            // A stopped probe is not stored. Probing ends, and Result for this index and every
            // later one returns nothing.
            if (result.Stopped()) break;
        }
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(result));
        changed_.notify_all();
    }
    // Set on every exit, whether by a stop or at the end of the inputs, so no caller waits
    // forever.
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

}  // namespace cli
