#include "converter/shell/tasks/album_tracks.h"

#include "converter/engine/input/added_file.h"
#include "converter/engine/input/cue_tracks.h"

namespace {

// The answer for `path`: its probe through `probe`, and its tracks when it is
// or holds a cue sheet.
ProbeAnswer ProbeWithTracks(const ProbeWorkers::ProbeFn& probe, const std::string& path,
                            std::stop_token stop) {
    engine::AddedFile added =
        engine::ExamineAddedFile(path, stop, engine::kProbeTimeoutMs, [&](const std::string& file) {
            engine::ProbeOutcome outcome = probe(file, stop).outcome;
            if (stop.stop_requested()) outcome.verdict = engine::ProbeVerdict::kStopped;
            return outcome;
        });
    if (stop.stop_requested()) return {};  // the owner shut down: the answer is not used
    if (engine::IsCueSheetPath(path)) {
        ProbeAnswer answer;
        answer.sheetRefusal = std::move(added.refusal);
        answer.tracks = std::move(added.tracks);
        return answer;
    }
    ProbeAnswer answer(added.probe);
    answer.tracks = std::move(added.tracks);
    return answer;
}

}  // namespace

ProbeWorkers::ProbeFn WithAlbumTracks(ProbeWorkers::ProbeFn probe) {
    return [probe = std::move(probe)](const std::string& path, std::stop_token stop) {
        return ProbeWithTracks(probe, path, std::move(stop));
    };
}
