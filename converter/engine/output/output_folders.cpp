/*
 * Resolves where a task's output goes: it creates missing subfolders below the output folder, and
 * on a folder's first use in a batch it clears unfinished files left by ended runs. It then picks
 * the output name through OutputNameClaims and publishes the finished file, without replacing
 * anything on disk.
 */
#include "converter/engine/output/output_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/directory.h"
#include "scribe/scribe.h"

namespace engine {

std::string FolderWithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string PrepareOutputFolder(const std::string& top, const std::string& target,
                                CleanedFolders& cleaned, FolderError* error) {
    const std::size_t lastSlash = target.rfind('/');
    // A target with no folder, or one not strictly below `top`, goes into `top` and creates
    // nothing.
    if (lastSlash == std::string::npos) return top;
    const std::string folder = target.substr(0, lastSlash + 1);
    if (folder.size() <= top.size() || !folder.starts_with(top)) return top;
    // One level after the other below the output folder, which must exist.
    bool made = false;  // the last level, `folder` itself, was made here
    // top "/out/", folder "/out/a/b/": the levels are "/out/a" and then "/out/a/b", and the search
    // starts past top so top itself is never made.
    for (std::size_t at = folder.find('/', top.size()); at != std::string::npos;
         at = folder.find('/', at + 1)) {
        const std::string level = folder.substr(0, at);
        made = mkdir(level.c_str(), 0777) == 0;
        int refusal = errno;
        // EEXIST alone is not enough; stat confirms the name is a folder and not a file.
        if (made || refusal == EEXIST) {
            struct stat info;
            if (stat(level.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
            refusal = EEXIST;  // a file has that name
        }
        if (error) *error = {level, std::strerror(refusal)};
        return {};
    }
    // Looked through once a batch; a folder made just now holds nothing to remove.
    if (cleaned.FirstVisit(folder) && !made) {
        for (const std::string& path : RemoveAbandonedUnfinished(folder)) {
            WriteLogLine(("Removed the unfinished file of an ended run: [" + path + "]").c_str());
        }
    }
    return folder;
}

bool SkipsExistingOutput(const OutputNaming& naming, const std::string& claimed) {
    return naming.whenExists == ExistingOutput::kSkip && platform::PathExists(claimed);
}

std::string ClaimOutputName(const OutputNaming& naming, OutputNameClaims& claims, int number,
                            const std::string& target) {
    if (naming.whenExists == ExistingOutput::kSkip) return claims.ClaimWithinBatch(number, target);
    return claims.Claim(number, target);
}

PublishedOutput PublishFinishedOutput(const std::string& unfinished, const std::string& target,
                                      const OutputNaming& naming, OutputNameClaims& claims,
                                      int number) {
    PublishedOutput published;
    // Skip mode publishes only to the exact claimed name. EEXIST means someone else's file landed
    // there first, so the task is counted as skipped rather than failed.
    if (naming.whenExists == ExistingOutput::kSkip) {
        const std::string claimed = claims.ClaimWithinBatch(number, target);
        const int error = PublishOutputAt(unfinished, claimed);
        if (error == 0) {
            published.path = claimed;
        } else if (error == EEXIST) {
            published.skipped = true;
        } else {
            published.error = std::strerror(error);
        }
        return published;
    }
    // Otherwise NameToPublish moves on to the next free "(n)" when the claim was taken on disk
    // meanwhile.
    published.path =
        PublishOutput(unfinished, claims.NameToPublish(number, target), &published.error);
    return published;
}

}  // namespace engine
