#include "converter/shell/tasks/album_tracks.h"

#include "converter/engine/input/added_file.h"
#include "converter/engine/input/cue_tracks.h"

ProbeWorkers::ProbeFn WithAlbumTracks(ProbeWorkers::ProbeFn probe) {
    return [probe = std::move(probe)](const std::string& path,
                                      const std::atomic<bool>& stop) -> ProbeAnswer {
        engine::AddedFile added = engine::ExamineAddedFile(
            path, [&stop] { return stop.load(); }, engine::kProbeTimeoutMs,
            [&](const std::string& file) {
                engine::ProbeOutcome outcome = probe(file, stop).outcome;
                if (stop) outcome.verdict = engine::ProbeVerdict::kStopped;
                return outcome;
            });
        if (stop) return {};  // the owner shut down: the answer is not used
        if (engine::IsCueSheetPath(path)) {
            ProbeAnswer answer;
            answer.sheetRefusal = std::move(added.refusal);
            answer.tracks = std::move(added.tracks);
            return answer;
        }
        ProbeAnswer answer(added.probe);
        answer.tracks = std::move(added.tracks);
        return answer;
    };
}
