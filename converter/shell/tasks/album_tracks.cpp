#include "converter/shell/tasks/album_tracks.h"

#include "converter/engine/added_file.h"
#include "converter/engine/cue_tracks.h"

namespace {

constexpr const char* kRefusalPrefix = "cue sheet refused: ";

}  // namespace

void CAlbumShelf::Put(const std::string& path, std::vector<engine::CMediaRecord> tracks) {
    std::lock_guard lock(mutex_);
    tracks_.emplace(path, std::move(tracks));
}

std::vector<engine::CMediaRecord> CAlbumShelf::Take(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto found = tracks_.find(path);
    if (found == tracks_.end()) return {};
    std::vector<engine::CMediaRecord> tracks = std::move(found->second);
    tracks_.erase(found);
    return tracks;
}

bool IsSheetRefusal(const QString& probeText) {
    return probeText.startsWith(QLatin1String(kRefusalPrefix));
}

ProbeWorkers::ProbeFn WithAlbumTracks(ProbeWorkers::ProbeFn probe,
                                      std::shared_ptr<CAlbumShelf> shelf) {
    return [probe = std::move(probe), shelf = std::move(shelf)](
               const std::string& path, const std::atomic<bool>& stop) -> ProbeAnswer {
        if (engine::IsCueSheetPath(path)) {
            engine::CueTracks tracks = engine::TracksOfCueFile(
                path, [&](const std::string& file) { return probe(file, stop).Outcome(); });
            if (stop) return {};
            if (!tracks.error.empty()) return ProbeAnswer(kRefusalPrefix + tracks.error);
            const std::string firstLength = tracks.tasks.front().duration;
            shelf->Put(path, std::move(tracks.tasks));
            return ProbeAnswer(firstLength);
        }
        ProbeAnswer answer = probe(path, stop);
        if (stop || answer.result.empty() || engine::IsProbeError(answer.result) ||
            !engine::MayHoldEmbeddedSheet(path, answer.Outcome())) {
            return answer;
        }
        const engine::ProbeOutcome probed = answer.Outcome();
        const engine::EmbeddedSheet embedded =
            engine::ReadEmbeddedSheet(path, [&stop] { return stop.load(); });
        engine::CueTracks tracks = engine::TracksOfEmbeddedSheet(path, probed, embedded);
        if (!tracks.tasks.empty()) shelf->Put(path, std::move(tracks.tasks));
        return answer;
    };
}
