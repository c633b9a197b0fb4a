// The profile loader over any profile file, and the encoder command built from
// the record it gives: the record keeps its layout's promises, the command is
// built without overflow.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "converter/engine/batch/task_command.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/program_folder.h"
#include "presetlib/profile_record.h"

namespace {

template <std::size_t N>
void RequireTerminated(const char (&field)[N]) {
    if (std::memchr(field, '\0', N) == nullptr) std::abort();
}

void CheckRecord(const ProfileRecord& record) {
    RequireTerminated(record.name);
    RequireTerminated(record.group);
    RequireTerminated(record.audioCodec);
    RequireTerminated(record.format);
    RequireTerminated(record.mediaType);
    if (record.audioCodecCount < 0 || record.audioCodecCount > kMaxCodecEntries) std::abort();
    if (record.videoCodecCount < 0 || record.videoCodecCount > kMaxCodecEntries) std::abort();
    for (int i = 0; i < record.audioCodecCount; ++i) {
        RequireTerminated(record.audioCodecs[i].name);
        RequireTerminated(record.audioCodecs[i].oac);
    }
    if (record.audioBitrate < 0 || record.audioBitrate > kMaxAudioBitrate) std::abort();
    if (record.volume < 0 || record.volume > kMaxVolume) std::abort();
}

struct Folders {
    std::string profiles;
    std::string output;
};

const Folders& Setup() {
    static const Folders folders = [] {
        const std::string scratch = fuzz::ScratchFolder();
        std::filesystem::create_directories(scratch + "Profiles");
        std::filesystem::create_directories(scratch + "out");
        // Out-of-range values are logged; a file where the log folder would go
        // makes every such line fail quietly instead of filling the disk.
        fuzz::WriteScratchFile("Scribe", nullptr, 0);
        platform::SetProgramFolder(scratch);
        return Folders{scratch + "Profiles", scratch + "out"};
    }();
    return folders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const Folders& folders = Setup();
    fuzz::WriteScratchFile("Profiles/p.dat", data, size);
    static const std::unique_ptr<ProfileBlock> block(new ProfileBlock);
    LoadProfile(folders.profiles.c_str(), block.get(), "1");
    if (block->count < 0 || block->count > 1) std::abort();
    if (block->count == 0) return 0;
    CheckRecord(block->records[0]);

    const engine::ConversionPlan plan =
        engine::MakeConversionPlan({}, folders.output, block->records[0]);
    engine::CMediaRecord task("/music/a.wav", "00:01:40");
    task.trimStart = "00:00:10";
    engine::BuildEncoderCommand(plan, task);
    return 0;
}
