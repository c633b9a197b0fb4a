#pragma once

// The measures of one batch's tasks, shared by the workers that convert them,
// so that the tasks of one album are measured once.

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "converter/engine/loudness/loudness.h"

namespace engine {

// Threads: every member may be called from any worker thread at any time.
class LoudnessBook {
public:
    // Forgets everything (a new batch).
    void Clear();

    // True when task `number` was neither measured nor is being measured: the
    // caller measures it now and must Store the result.
    bool Claim(int number);

    // The result of a claimed task: its measure, or nothing when it could not
    // be measured (it then counts as silent).
    void Store(int number, std::optional<LoudnessMeasure> measure);

    // The stored measure of `number` (a failed one as not audible); nothing
    // while it is not measured yet.
    std::optional<LoudnessMeasure> Find(int number) const;

    // Waits until something is stored or `timeoutMs` passes.
    void WaitForChange(int timeoutMs) const;

private:
    struct Entry {
        bool done = false;
        LoudnessMeasure measure;
    };
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<int, Entry> entries_;
};

}  // namespace engine
