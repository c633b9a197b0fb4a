#pragma once

// What a run may clear away in a shared output folder: the unfinished files,
// claims, claim drafts and name reservations that ended runs left. Each names
// its run (RunOwner); a run of this machine's process space is gone when its
// process is (ProvablyEnded), one elsewhere only when the file has not changed
// for `foreignAge` by the folder's own clock. A file whose writer holds a lock
// stays too; but a lock that can be taken proves nothing (locks taken through
// one mount are invisible through another), so it is never the only reason.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/output/run_owner.h"

namespace engine {

inline constexpr std::string_view kUnfinishedPrefix = ".quillon-unfinished-";
inline constexpr std::string_view kClaimDraftPrefix = ".quillon-claiming-";
inline constexpr std::string_view kTakenClaimPrefix = ".quillon-taken-";

// The start of a name reservation's content (see move_methods::ReserveThenRename).
inline constexpr std::string_view kReservationMark = "quillon: name reserved for a finished file\n";

// The content of a name reservation made by this process.
std::string ReservationContent();

// True when the file `fd` is a name reservation; `owner` gets the run that
// made it (nothing for one made before reservations named their owner).
bool ReadReservation(int fd, std::optional<RunOwner>* owner);

// Looks at the entries of one folder in turn and removes the leftovers of
// ended runs.
class LeftoverSweep {
public:
    LeftoverSweep(std::string folder, std::chrono::seconds foreignAge);

    // The entry `name` (d_type `type`) of the folder.
    void Look(std::string_view name, unsigned char type);
    const std::vector<std::string>& Removed() const { return removed_; }

private:
    // True when the leftover of `owner` (nothing: unknown), last changed at
    // `modified` (seconds), belongs to an ended run.
    bool Ended(const std::optional<RunOwner>& owner, std::int64_t modified);
    void LookAtClaim(std::string_view name, std::int64_t modified);
    void LookAtReservation(const std::string& path);

    std::string folder_;
    std::chrono::seconds foreignAge_;
    std::optional<std::optional<std::int64_t>> clock_;  // asked once, when needed
    std::vector<std::string> removed_;
};

}  // namespace engine
