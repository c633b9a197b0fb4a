/*
 * Holds each task's measure in a map under one mutex. Claim creates an entry that is not done yet,
 * Store marks it done and wakes all waiters, and Find returns a measure only once it is done, so a
 * waiter loops on Find and WaitForChange.
 */
#include "converter/engine/loudness/loudness_book.h"

#include <chrono>

namespace engine {

void LoudnessBook::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool LoudnessBook::Claim(int number) {
    std::lock_guard lock(mutex_);
    // try_emplace inserts only when the number is absent, so of several workers claiming one
    // number exactly one gets true.
    return entries_.try_emplace(number).second;
}

void LoudnessBook::Store(int number, std::optional<LoudnessMeasure> measure) {
    {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[number];
        entry.done = true;
        LoudnessMeasure failed;
        failed.measured = false;
        entry.measure = measure.value_or(failed);
    }
    changed_.notify_all();
}

std::optional<LoudnessMeasure> LoudnessBook::Find(int number) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(number);
    if (found == entries_.end() || !found->second.done) return std::nullopt;
    return found->second.measure;
}

void LoudnessBook::WaitForChange(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs));
}

}  // namespace engine
