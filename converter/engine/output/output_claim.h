#pragma once

// Claims: how runs on several machines that share an output folder split the
// work without locks. Before a run starts the encoder for an output, it
// creates a claim file beside the output's name, exclusively, so that of two
// runs only one gets it, on every machine that sees the folder. The claim
// says who holds it (RunOwner) and carries a heartbeat that its owner moves
// while it works. A run that meets a claim leaves the output to its owner;
// a claim whose owner has gone (ProvablyEnded, or a heartbeat that has not
// moved for a lease) is taken over, and of two runs taking it over only one
// wins: the stale claim is first renamed to a name of the taker's own, which
// only one rename can do.
//
// Claim file: ".quillon-claim-" and the output's file name, in its folder;
// its lines are "quillon output claim", "host NAME", "owner RUNOWNER",
// "token HEX" and "beat NUMBER".
//
// Threads: every function may run on several threads and processes at once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "converter/engine/output/run_owner.h"

namespace engine {

inline constexpr std::string_view kClaimPrefix = ".quillon-claim-";

// The claim file's path for the output path `target`.
std::string ClaimPathOf(const std::string& target);

// A claim this process holds. Ends (its file removed, if it is still ours)
// when destroyed or Release() is called.
class HeldClaim {
public:
    HeldClaim() = default;
    ~HeldClaim() { Release(); }
    HeldClaim(HeldClaim&& other) noexcept;
    HeldClaim& operator=(HeldClaim&& other) noexcept;
    HeldClaim(const HeldClaim&) = delete;
    HeldClaim& operator=(const HeldClaim&) = delete;

    bool Held() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    // Moves the heartbeat on; false when it cannot be written.
    bool Beat();
    // True while the claim file still holds our token (no one took it over).
    bool StillOurs() const;
    // Removes the claim file when it is still ours; anyone else's stays.
    void Release();

private:
    friend class ClaimMaker;
    HeldClaim(std::string path, int fd, std::string token, std::size_t beatOffset);

    std::string path_;
    int fd_ = -1;
    std::string token_;
    std::size_t beatOffset_ = 0;
    std::uint64_t beats_ = 0;
};

// What a claim file said when it was read.
struct ClaimSighting {
    bool present = false;           // false: no claim file
    std::optional<RunOwner> owner;  // missing while the file is being written or unreadable
    std::string host;
    std::string token;
    std::string content;  // all of it: a change in it is a heartbeat
};

enum class ClaimAnswer {
    kClaimed,      // the output is ours to make
    kHeldByOther,  // another run's claim is there
    kFailed,       // the folder refused the claim (the reason is given)
};

// Tries to claim the output path `target`. Exclusive: by a link() of a
// complete file made under a name of our own, which is atomic also where an
// exclusive create is not (old NFS); by O_CREAT|O_EXCL where links are not
// offered (some FUSE and SMB mounts).
HeldClaim TryClaim(const std::string& target, ClaimAnswer* answer, std::string* error = nullptr);

// Reads the claim of `target`.
ClaimSighting ReadClaim(const std::string& target);

// Removes the claim `stale` of `target`, which the caller has found abandoned,
// when it is still the one there; true when this call removed it (no other
// taker and no heartbeat came in between). The caller then claims anew like
// any run.
bool TakeOverClaim(const std::string& target, const ClaimSighting& stale);

}  // namespace engine
