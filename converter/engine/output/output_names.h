#pragma once

// The names the outputs of one batch get, handed out in list order: when two
// tasks would make the same file, the one higher in the list gets the plain
// name and the later one "(1)", whichever of them finishes first. A name is
// claimed when its task starts (tasks start in list order) and kept until the
// task ends; a file already on disk is never replaced.
//
// Threads: every member may be called from several worker threads at once.

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace engine {

// `wanted` when `taken(wanted)` is false, otherwise the first of base(1).ext,
// base(2).ext, ... it is false for. The extension starts at the file name's
// last '.': a dot in a folder's name makes none.
std::string FirstFreeNumberedName(const std::string& wanted,
                                  const std::function<bool(const std::string&)>& taken);

// `path` itself when nothing of that name exists; otherwise the first of
// base(1).ext, base(2).ext, ... that names nothing (FirstFreeNumberedName).
std::string MakeUniquePath(const std::string& path);

class OutputNameClaims {
public:
    // The name task `number` (1-based) is to get: its claim when it has one,
    // otherwise the first of `wanted`, base(1).ext, base(2).ext, ... that names
    // nothing on disk and no other task's claim, which it then claims.
    std::string Claim(int number, const std::string& wanted);

    // The name to move task `number`'s finished file to: its claim while that
    // still names nothing on disk, otherwise (something else took it meanwhile)
    // the next free unclaimed name after `wanted`, which becomes its claim.
    std::string NameToPublish(int number, const std::string& wanted);

    // For a batch that skips existing outputs: the name task `number` is to
    // get, its claim when it has one, otherwise the first of `wanted`,
    // base(1).ext, ... that no other task of this batch has claimed, running or
    // ended. Files on disk do not count here: a name on disk that the batch
    // did not hand out is an output made before the batch, which the task
    // skips. The name stays the batch's after the task ends.
    std::string ClaimWithinBatch(int number, const std::string& wanted);

    // The task has ended: its name is no longer held for it (a name handed
    // out by ClaimWithinBatch stays taken for the rest of the batch).
    void Release(int number);

    // A new batch: no claims.
    void Clear();

private:
    // Under mutex_: the first candidate of `wanted` that is free on disk and
    // not claimed by a task other than `number`.
    std::string FreeNameLocked(int number, const std::string& wanted) const;

    mutable std::mutex mutex_;
    std::map<int, std::string> claims_;      // by task number
    std::map<std::string, int> batchNames_;  // ClaimWithinBatch's names, with their task
};

}  // namespace engine
