#include "cli/probe_ahead.h"

#include "converter/engine/probe/media_probe.h"

namespace cli {

ProbeAhead::ProbeAhead(std::vector<Input> inputs, std::function<bool()> stopped)
    : inputs_(std::move(inputs)), stopped_(std::move(stopped)) {
    thread_ = std::thread([this] { Run(); });
}

ProbeAhead::~ProbeAhead() {
    thread_.join();
}

std::optional<engine::ProbeOutcome> ProbeAhead::Result(std::size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return index < results_.size() || finished_; });
    if (index < results_.size()) return results_[index];
    return std::nullopt;
}

void ProbeAhead::Run() {
    for (Input& input : inputs_) {
        if (stopped_()) break;
        engine::ProbeOutcome result;  // an unneeded file's stays empty
        if (input.known) {
            result = std::move(*input.known);
        } else if (input.needed) {
            result = engine::ProbeMediaFully(input.path, stopped_);
            if (result.Stopped()) break;
        }
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(result));
        changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

}  // namespace cli
