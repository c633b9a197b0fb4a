/*
 * Keeps a batch's held claims in a map under one mutex and, from the first Hold on, runs a thread
 * that beats every held claim each quarter lease until the destructor stops and joins it.
 * Abandoned times foreign claims on this process's steady clock from when their content was last
 * seen to change.
 */
#include "converter/engine/output/claim_keeper.h"

#include <algorithm>

namespace engine {

ClaimKeeper::~ClaimKeeper() {
    if (beater_.joinable()) {
        beater_.request_stop();
        wake_.notify_all();
        beater_.join();
    }
}

void ClaimKeeper::SetLease(std::chrono::milliseconds lease) {
    std::lock_guard lock(mutex_);
    // Shorter leases are raised to one second, which keeps the beat interval of lease_/4 at 250 ms
    // or more.
    lease_ = std::max(lease, std::chrono::milliseconds(1000));
}

std::chrono::milliseconds ClaimKeeper::Lease() const {
    std::lock_guard lock(mutex_);
    return lease_;
}

void ClaimKeeper::Hold(int number, HeldClaim claim) {
    std::lock_guard lock(mutex_);
    held_[number] = std::move(claim);
    if (!beater_.joinable()) {
        beater_ = std::jthread([this](std::stop_token stop) { BeatLoop(stop); });
    }
}

void ClaimKeeper::Release(int number) {
    HeldClaim ending;
    {
        std::lock_guard lock(mutex_);
        const auto found = held_.find(number);
        if (found == held_.end()) return;
        ending = std::move(found->second);
        held_.erase(found);
    }
    // The claim was moved out under the lock, so its Release runs without holding the mutex that
    // Hold, Holds and the beats need.
    ending.Release();
}

bool ClaimKeeper::Holds(int number) const {
    std::lock_guard lock(mutex_);
    return held_.contains(number);
}

bool ClaimKeeper::Abandoned(const std::string& target, const ClaimSighting& seen) {
    if (!seen.present) return false;
    if (seen.owner && SameProcessSpace(*seen.owner)) return ProvablyEnded(*seen.owner);
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    Seen& last = seen_[target];
    // A first sighting (default time point) or changed content restarts the timer: with a 120 s
    // lease, content first seen at 0 s and unchanged at 130 s counts as abandoned.
    if (last.since == std::chrono::steady_clock::time_point{} || last.content != seen.content) {
        last = {seen.content, now};
        return false;
    }
    return now - last.since >= lease_;
}

void ClaimKeeper::BeatLoop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        wake_.wait_for(lock, stop, lease_ / 4, [] { return false; });
        if (stop.stop_requested()) break;
        // A slow file system holds up the beats only, not Hold and Release
        // for long: each claim's write is short.
        for (auto& [number, claim] : held_) claim.Beat();
    }
}

}  // namespace engine
