#pragma once

// The encoder never writes under a final name. It writes into a hidden file
// that the worker created for it alone in the output folder, and only a
// complete file is moved to its name, without ever replacing anything there.
// A file of another program or of another batch can thus never be overwritten
// or deleted by us, whatever appears under the output name meanwhile.
//
// An unfinished file is named
//   .quillon-unfinished-<run owner>-<number>-<title>.<extension>
// so a user sees what it is and a clean-up knows whose it is (RunOwner); the
// extension is the final one, so the encoder still chooses the format by the
// name. The worker also holds a lock on the file (on an open file description
// of its own, which the encoder never inherits) from its creation until it is
// published or removed; where locks work, a clean-up leaves a locked file
// alone, but only the owner's end decides that a file may go (LeftoverSweep).
//
// Threads: every function may run on several threads (and processes) at once.

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/output/leftover_sweep.h"
#include "converter/engine/output/run_owner.h"

namespace engine {

// How long a leftover of a run elsewhere must have stood unchanged, by the
// folder's own clock, before a clean-up may take it for abandoned.
inline constexpr std::chrono::seconds kDefaultForeignAge{600};

// An unfinished file and the lock that marks it as a running task's. The lock
// is released when the object is destroyed or Release() is called; the file
// itself stays (it is published or removed first).
class UnfinishedFile {
public:
    UnfinishedFile() = default;
    UnfinishedFile(std::string path, int lockFd) : path_(std::move(path)), fd_(lockFd) {}
    ~UnfinishedFile() { Release(); }
    UnfinishedFile(UnfinishedFile&& other) noexcept;
    UnfinishedFile& operator=(UnfinishedFile&& other) noexcept;
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    const std::string& Path() const { return path_; }
    bool Empty() const { return path_.empty(); }
    // Ends the ownership (after the file was published or removed).
    void Release();

private:
    std::string path_;
    int fd_ = -1;
};

// Creates an empty unfinished file in `folder` (ending in '/', or empty for the
// current folder) with O_CREAT|O_EXCL and takes its lock, so it is ours alone.
// Empty, with the reason in `error`, when the folder does not allow it.
UnfinishedFile CreateUnfinishedFile(const std::string& folder, const std::string& title,
                                    const std::string& extension, std::string* error);

// Moves the finished file `unfinished` to `wanted`, or when that name is taken
// (also when it is taken while we try) to the next free "(n)" name of
// `wanted`; never replaces anything. Returns the name the file got; empty, with
// the reason in `error`, when it could not be moved (it then stays where it was).
std::string PublishOutput(const std::string& unfinished, const std::string& wanted,
                          std::string* error);

// Moves the finished file `unfinished` to exactly `wanted`, never replacing
// anything: 0 on success, else the errno (EEXIST when the name is taken, and
// then the file stays where it was).
int PublishOutputAt(const std::string& unfinished, const std::string& wanted);

// Removes from `folder` what ended runs left there (see LeftoverSweep):
// unfinished files, claims and name reservations (see ReserveThenRename) of
// runs on this machine whose process has ended, and those of runs elsewhere
// that have not changed for `foreignAge`. Returns the paths it removed.
std::vector<std::string> RemoveAbandonedUnfinished(
    const std::string& folder, std::chrono::seconds foreignAge = kDefaultForeignAge);

// Removes the unfinished files of `owner` in `folder`, a run found gone
// (its claim was taken over). Returns the paths it removed.
std::vector<std::string> RemoveUnfinishedOf(const std::string& folder, const RunOwner& owner);

// The folders a batch has cleaned of abandoned unfinished files: each is looked
// through once a batch, not again for every task that writes there (a folder
// of many outputs would otherwise cost a look at every file for every task).
//
// Threads: every member may be called from several worker threads at once.
class CleanedFolders {
public:
    // True the first time `folder` is named since the last Clear(); it then
    // counts as cleaned.
    bool FirstVisit(const std::string& folder);

    // A new batch: no folder is cleaned yet.
    void Clear();

private:
    std::mutex mutex_;
    std::set<std::string> folders_;
};

// The ways PublishOutput moves a file, each refusing an existing `to`: 0 on
// success, else the errno (EEXIST when `to` is taken). Exposed for tests: the
// fallbacks run only on file systems that lack the faster way.
namespace move_methods {
int RenameNoReplace(const std::string& from, const std::string& to);
int LinkThenUnlink(const std::string& from, const std::string& to);
// Takes the name with a locked reservation file of its own (its content is
// kReservationMark) that the rename then replaces. A crash in between leaves
// the reservation, which RemoveAbandonedUnfinished recognises and removes.
int ReserveThenRename(const std::string& from, const std::string& to);
}  // namespace move_methods

}  // namespace engine
