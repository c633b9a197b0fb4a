#include "converter/engine/batch/output_claims.h"

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/output/output_folders.h"
#include "converter/engine/output/run_owner.h"
#include "platform/directory.h"
#include "scribe/scribe.h"

namespace engine {
namespace {

void Log(const std::string& text) {
    WriteLogLine(text.c_str());
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

// True when the file `path` was stamped after the folder's clock read `since`.
// Where stamps are finer than seconds, a file stamped in the same tick counts
// as older (skipped). A file system that stamps whole seconds (sshfs, some
// NFS and SMB set-ups) cannot tell the two apart within the start's second:
// there the file counts as made since, since other runs starting with this
// one make outputs in that second and an old file rarely is.
bool MadeSince(const std::string& path, const std::optional<std::int64_t>& since) {
    const std::optional<std::int64_t> modified = ModifiedNanoseconds(path);
    if (!since || !modified) return false;
    const bool wholeSeconds = *since % 1'000'000'000 == 0;
    return wholeSeconds ? *modified >= *since : *modified > *since;
}

// Takes over the abandoned claim `seen` of `target` and clears the unfinished
// files its run left beside it; false when another taker (or a late
// heartbeat) came first.
bool TakeOver(const std::string& target, const ClaimSighting& seen) {
    if (!TakeOverClaim(target, seen)) return false;
    Log("Took over the claim of a run that has gone (" + seen.host + "): [" + target + "]");
    if (seen.owner) {
        for (const std::string& path : RemoveUnfinishedOf(FolderOf(target), *seen.owner)) {
            Log("Removed the unfinished file of an ended run: [" + path + "]");
        }
    }
    return true;
}

}  // namespace

ClaimStep ClaimTaskOutput(const ConversionPlan& plan, BatchState& state, int number, bool waited) {
    if (plan.naming.whenExists != ExistingOutput::kSkip || !IsAudioProfile(plan.profile)) {
        return ClaimStep::kStart;
    }
    CMediaRecord& task = *plan.Task(number);
    // The name this task gets within the batch: an earlier task of the batch
    // may hold the plain target, in which case this one claims its "(n)".
    const std::string target = state.outputNames.ClaimWithinBatch(number, OutputTarget(plan, task));
    const auto existing = [&] {
        if (!platform::PathExists(target)) return false;
        task.outputPath = target;
        return true;
    };
    // An output made before this batch started is skipped by the task itself;
    // one made since is another run's share of the work.
    if (existing()) {
        return waited || MadeSince(target, state.startClock) ? ClaimStep::kByAnotherRun
                                                             : ClaimStep::kStart;
    }
    // The claim lies beside the output: its folder is made now. A folder that
    // cannot be made is the task's failure to tell.
    FolderError folderError;
    PrepareOutputFolder(OutputFolderPath(plan), target, state.cleanedFolders, &folderError);
    if (!folderError.folder.empty()) return ClaimStep::kStart;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ClaimAnswer answer = ClaimAnswer::kFailed;
        std::string error;
        HeldClaim claim = TryClaim(target, &answer, &error);
        if (answer == ClaimAnswer::kClaimed) {
            // Published and let go between our look and our claim.
            if (existing()) return ClaimStep::kByAnotherRun;
            state.claims.Hold(number, std::move(claim));
            return ClaimStep::kStart;
        }
        if (answer == ClaimAnswer::kFailed) {
            // Converted unclaimed, as without other runs: publishing still
            // never replaces a file.
            Log("Cannot claim [" + target + "]: " + error);
            return ClaimStep::kStart;
        }
        const ClaimSighting seen = ReadClaim(target);
        if (!seen.present) continue;  // let go just now: claimed again
        if (!state.claims.Abandoned(target, seen) || !TakeOver(target, seen)) break;
    }
    return existing() ? ClaimStep::kByAnotherRun : ClaimStep::kWait;
}

}  // namespace engine
