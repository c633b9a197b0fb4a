#include <string>

#include "platform/directory.h"
#include "presetlib/profile_reader.h"
#include "presetlib/profile_record.h"
#include "scribe/scribe.h"

// Fills the caller's block with one record per readable "*.dat" file of the
// folder, in the order the directory listing gives (sorted by name, so every
// machine lists the same profiles in the same order). The block has room for
// kProfileBlockCapacity records: files beyond that are not stored, so a folder
// with more profiles cannot write past the caller's memory; they are counted,
// logged once and the count is the result, so the caller can say so.
PRESETLIB_API int32_t LoadProfile(const char* folder, ProfileBlock* block, const char* /*tag*/) {
    if (block == nullptr) return 0;
    block->count = 0;
    if (folder == nullptr || *folder == '\0') return 0;

    int filled = 0;
    int leftOut = 0;
    // Nothing may leave through the C interface: running out of memory ends
    // the walk with the records filled so far.
    try {
        const std::string folderText(folder);
        ProfileRecord scratch;
        for (const platform::DirEntry& entry : platform::ListDirectory(folderText, "*.dat")) {
            if (entry.isFolder) continue;
            const std::string path = folderText + '/' + entry.name;
            if (filled < kProfileBlockCapacity) {
                if (presetlib::ReadProfileFile(filled, path, block)) ++filled;
            } else if (presetlib::ReadProfileRecord(path, scratch)) {
                ++leftOut;
            }
        }
        if (leftOut > 0) {
            const std::string line =
                "Profiles of \"" + folderText + "\": " + std::to_string(leftOut) +
                " left out, the list holds " + std::to_string(kProfileBlockCapacity);
            WriteLogLine(line.c_str());
        }
    } catch (...) {
    }
    block->count = filled;
    return leftOut;
}
