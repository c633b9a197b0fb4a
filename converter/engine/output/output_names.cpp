/*
 * Picks "(n)"-numbered file names under a caller-supplied test of what is taken. OutputNameClaims
 * records each task's name in claims_ under one mutex, so concurrent workers never get the same
 * name. Skip-mode names also go into batchNames_, which outlives Release until Clear.
 */
#include "converter/engine/output/output_names.h"

#include "platform/directory.h"

namespace engine {

std::string MakeUniquePath(const std::string& path) {
    return FirstFreeNumberedName(path, platform::PathExists);
}

std::string FirstFreeNumberedName(const std::string& wanted,
                                  const std::function<bool(const std::string&)>& taken) {
    const std::size_t dot = wanted.rfind('.');
    const std::size_t slash = wanted.rfind('/');
    // A dot before the last slash is no extension: "dir.v2/song" gives "dir.v2/song(1)",
    // "a/song.mp3" gives "a/song(1).mp3".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExtension ? wanted.substr(0, dot) : wanted;
    const std::string extension = hasExtension ? wanted.substr(dot) : std::string();
    std::string candidate = wanted;
    for (int n = 1; taken(candidate); ++n) {
        candidate = base + "(" + std::to_string(n) + ")" + extension;
    }
    return candidate;
}

std::string OutputNameClaims::Claim(int number, const std::string& wanted) {
    std::lock_guard lock(mutex_);
    auto found = claims_.find(number);
    if (found != claims_.end()) return found->second;
    return claims_[number] = FreeNameLocked(number, wanted);
}

std::string OutputNameClaims::NameToPublish(int number, const std::string& wanted) {
    std::lock_guard lock(mutex_);
    auto found = claims_.find(number);
    // Re-checks the disk, because another run may have created the claimed name while the task
    // ran.
    if (found != claims_.end() && !platform::PathExists(found->second)) return found->second;
    return claims_[number] = FreeNameLocked(number, wanted);
}

std::string OutputNameClaims::ClaimWithinBatch(int number, const std::string& wanted) {
    std::lock_guard lock(mutex_);
    auto found = claims_.find(number);
    if (found != claims_.end()) return found->second;
    // A name counts as taken only when it is recorded for a different task, so a task asking again
    // gets its own name back.
    const std::string name = FirstFreeNumberedName(wanted, [&](const std::string& path) {
        const auto taken = batchNames_.find(path);
        return taken != batchNames_.end() && taken->second != number;
    });
    // Not erased by Release, so a later task wanting the same name still gets a "(n)".
    batchNames_[name] = number;
    return claims_[number] = name;
}

void OutputNameClaims::Release(int number) {
    std::lock_guard lock(mutex_);
    claims_.erase(number);
}

void OutputNameClaims::Clear() {
    std::lock_guard lock(mutex_);
    claims_.clear();
    batchNames_.clear();
}

std::string OutputNameClaims::FreeNameLocked(int number, const std::string& wanted) const {
    // Linear over all claims; the caller already holds mutex_.
    auto claimedByOther = [&](const std::string& path) {
        for (const auto& [owner, claimed] : claims_) {
            if (owner != number && claimed == path) return true;
        }
        return false;
    };
    return FirstFreeNumberedName(wanted, [&](const std::string& path) {
        return platform::PathExists(path) || claimedByOther(path);
    });
}

}  // namespace engine
