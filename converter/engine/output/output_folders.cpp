#include "converter/engine/output/output_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/output/unfinished_output.h"
#include "platform/directory.h"
#include "scribe/scribe.h"

namespace engine {

std::string PrepareOutputFolder(ConversionJob& job, const std::string& target, std::string* error) {
    const std::string top = OutputFolderPath(job);
    const std::size_t lastSlash = target.rfind('/');
    if (lastSlash == std::string::npos) return top;
    const std::string folder = target.substr(0, lastSlash + 1);
    if (folder.size() <= top.size() || !folder.starts_with(top)) return top;
    // One level after the other below the output folder, which must exist.
    bool made = false;  // the last level, `folder` itself, was made here
    for (std::size_t at = folder.find('/', top.size()); at != std::string::npos;
         at = folder.find('/', at + 1)) {
        const std::string level = folder.substr(0, at);
        made = mkdir(level.c_str(), 0777) == 0;
        if (made || errno == EEXIST) {
            struct stat info;
            if (stat(level.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
            if (error) *error = "cannot create the folder " + level + ": a file has that name";
            return {};
        }
        if (error) *error = "cannot create the folder " + level + ": " + std::strerror(errno);
        return {};
    }
    // Looked through once a batch; a folder made just now holds nothing to remove.
    if (job.cleanedFolders.FirstVisit(folder) && !made) {
        for (const std::string& path : RemoveAbandonedUnfinished(folder)) {
            WriteLogLine(("Removed the unfinished file of an ended run: [" + path + "]").c_str());
        }
    }
    return folder;
}

bool SkipsExistingOutput(const ConversionJob& job, const std::string& target) {
    return job.naming.whenExists == ExistingOutput::kSkip && platform::PathExists(target);
}

std::string ClaimOutputName(ConversionJob& job, int number, const std::string& target) {
    if (job.naming.whenExists == ExistingOutput::kSkip) return target;
    return job.outputNames.Claim(number, target);
}

}  // namespace engine
