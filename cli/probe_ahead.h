#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "converter/engine/probe/media_probe.h"

namespace cli {

// Probes the files in order (ProbeMediaFully, one at a time) on a thread of its
// own, so that the probe of a later file runs while an earlier one converts.
//
// Threads: the probing thread writes the results; any other thread reads them
// with Result(), which waits for the file's probe.
class ProbeAhead {
public:
    struct Input {
        std::string path;
        std::optional<engine::ProbeOutcome> known;  // probed before: given out as it is
        bool needed = true;  // false: nobody asks for it, so it is not probed
    };

    // A stop (`stop`, or this object going) ends the running probe at once,
    // and no other starts.
    ProbeAhead(std::vector<Input> inputs, std::stop_token stop);
    ~ProbeAhead();
    ProbeAhead(const ProbeAhead&) = delete;
    ProbeAhead& operator=(const ProbeAhead&) = delete;

    // The probe outcome of file `index`, waiting for it; nothing when a stop
    // ended probing before that file was done.
    std::optional<engine::ProbeOutcome> Result(std::size_t index);

private:
    void Run(std::stop_token stop);

    std::vector<Input> inputs_;  // read and changed by the probing thread only
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<engine::ProbeOutcome> results_;  // results_[i] for i < results_.size()
    bool finished_ = false;
    std::jthread thread_;  // stopped and joined first when this object goes
    // Hands the caller's stop on to the probing thread.
    std::optional<std::stop_callback<std::function<void()>>> forwardStop_;
};

}  // namespace cli
