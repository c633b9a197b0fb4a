#pragma once

// The claims of one batch: those its tasks hold, whose heartbeat a thread of
// the keeper moves while they work, and those of other runs it waits for,
// timed on this run's own clock (no machine's clock is compared with another's).
//
// Threads: every member may be called from several threads at once.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "converter/engine/output/output_claim.h"

namespace engine {

// How long another machine's claim may go without a heartbeat before it
// counts as abandoned, by default.
inline constexpr int kDefaultClaimLeaseSeconds = 120;

class ClaimKeeper {
public:
    ~ClaimKeeper();

    // The lease (at least 1 s); heartbeats come four times a lease.
    void SetLease(std::chrono::milliseconds lease);
    std::chrono::milliseconds Lease() const;

    // Keeps `claim` for task `number`, beating, until Release(number).
    void Hold(int number, HeldClaim claim);
    // Ends task `number`'s claim (its file goes if it is still ours).
    void Release(int number);
    // True when task `number` holds a claim.
    bool Holds(int number) const;

    // Whether the claim `seen` of `target` has been abandoned: its owner ended
    // on this machine, or (elsewhere) the claim has not changed for a lease
    // since this keeper first saw it so.
    bool Abandoned(const std::string& target, const ClaimSighting& seen);

private:
    void BeatLoop(std::stop_token stop);

    struct Seen {
        std::string content;
        std::chrono::steady_clock::time_point since;
    };

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::chrono::milliseconds lease_{kDefaultClaimLeaseSeconds * 1000};
    std::map<int, HeldClaim> held_;
    std::map<std::string, Seen> seen_;  // by target
    std::jthread beater_;
};

}  // namespace engine
