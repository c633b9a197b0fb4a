/*
 * Finds the leftovers of ended runs in one folder, by name prefix or, for name reservations, by
 * size and content, and removes them. Ended decides for each one: an owner in this process space
 * must be provably gone, while any other or unknown owner needs the file's modification time to
 * trail the folder's clock by foreignAge. The folder's clock is read once per sweep. Claims are
 * removed only through TakeOverClaim, and reservations through a check passed to
 * RemoveUnlockedFile.
 */
#include "converter/engine/output/leftover_sweep.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter/engine/output/output_claim.h"
#include "platform/file_lock.h"

namespace engine {
namespace {

// A reservation is the mark and one line of its owner: never much longer.
bool ReservationSized(off_t size) {
    // Sizes from the mark's length up to 64 bytes more pass; a larger file is never read as a
    // reservation.
    return size >= static_cast<off_t>(kReservationMark.size()) &&
           size <= static_cast<off_t>(kReservationMark.size() + 64);
}

}  // namespace

std::string ReservationContent() {
    return std::string(kReservationMark) + "owner " + ThisRunOwner().Text() + "\n";
}

bool ReadReservation(int fd, std::optional<RunOwner>* owner) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReservationSized(info.st_size)) {
        return false;
    }
    char content[256];
    const ssize_t count = pread(fd, content, sizeof content, 0);
    // A failed or empty read gives an empty view, which then fails the mark test.
    const std::string_view text(content, count > 0 ? static_cast<std::size_t>(count) : 0);
    if (!text.starts_with(kReservationMark)) return false;
    std::string_view rest = text.substr(kReservationMark.size());
    // Content that is only the mark counts as a reservation whose owner is unknown.
    if (rest.empty()) {
        *owner = std::nullopt;
        return true;
    }
    if (!rest.starts_with("owner ") || !rest.ends_with('\n')) return false;
    rest.remove_prefix(6);
    rest.remove_suffix(1);
    *owner = ParseRunOwner(rest);
    return owner->has_value();
}

LeftoverSweep::LeftoverSweep(std::string folder, std::chrono::seconds foreignAge)
    : folder_(std::move(folder)), foreignAge_(foreignAge) {}

bool LeftoverSweep::Ended(const std::optional<RunOwner>& owner, std::int64_t modified) {
    if (owner && SameProcessSpace(*owner)) return ProvablyEnded(*owner);
    if (!clock_) clock_ = FolderClockSeconds(folder_);
    // When the folder has no clock (inner nullopt), no foreign or unknown owner ever counts as
    // ended.
    return *clock_ && **clock_ - modified >= foreignAge_.count();
}

void LeftoverSweep::Look(std::string_view name, unsigned char type) {
    // DT_UNKNOWN entries still go on to lstat, which decides; links and other types are skipped.
    if (type != DT_REG && type != DT_UNKNOWN) return;
    const std::string path = folder_ + std::string(name);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (name.starts_with(kClaimPrefix)) {
        LookAtClaim(name, info.st_mtime);
        return;
    }
    for (const std::string_view prefix :
         {kUnfinishedPrefix, kClaimDraftPrefix, kTakenClaimPrefix}) {
        if (!name.starts_with(prefix)) continue;
        // A name whose owner part does not parse gives an unknown owner, which leaves only the age
        // test.
        if (Ended(ParseRunOwner(name.substr(prefix.size())), info.st_mtime) &&
            platform::RemoveUnlockedFile(path)) {
            removed_.push_back(path);
        }
        return;
    }
    if (ReservationSized(info.st_size)) LookAtReservation(path);
}

// A claim goes the way a taker would take it over, so that of two sweeps, or
// a sweep and a taker, only one removes it.
void LeftoverSweep::LookAtClaim(std::string_view name, std::int64_t modified) {
    const std::string target = folder_ + std::string(name.substr(kClaimPrefix.size()));
    const ClaimSighting seen = ReadClaim(target);
    // A claim whose owner cannot be read is never taken over here.
    if (!seen.present || !seen.owner || !Ended(seen.owner, modified)) return;
    if (TakeOverClaim(target, seen)) removed_.push_back(ClaimPathOf(target));
}

void LeftoverSweep::LookAtReservation(const std::string& path) {
    const auto isEndedReservation = [this](int fd) {
        std::optional<RunOwner> owner;
        struct stat info;
        return ReadReservation(fd, &owner) && fstat(fd, &info) == 0 && Ended(owner, info.st_mtime);
    };
    if (platform::RemoveUnlockedFile(path, isEndedReservation)) removed_.push_back(path);
}

}  // namespace engine
