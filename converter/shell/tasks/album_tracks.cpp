#include "converter/shell/tasks/album_tracks.h"

#include <cctype>
#include <fstream>

#include "converter/engine/cue_tracks.h"

namespace {

constexpr const char* kRefusalPrefix = "cue sheet refused: ";

std::string LowerExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool MayHoldSheet(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return extension == "flac" || extension == "ape" || extension == "wv" || extension == "tta";
}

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
            engine::CueTracks tracks = engine::TracksOfCueFile(path, [&](const std::string& file) {
                const ProbeAnswer answer = probe(file, stop);
                engine::ProbeOutcome outcome;
                outcome.result = answer.result;
                outcome.lengthUnknown = answer.lengthUnknown;
                outcome.tags = answer.tags;
                return outcome;
            });
            if (stop) return {};
            if (!tracks.error.empty()) return ProbeAnswer(kRefusalPrefix + tracks.error);
            const std::string firstLength = tracks.tasks.front().duration;
            shelf->Put(path, std::move(tracks.tasks));
            return ProbeAnswer(firstLength);
        }
        ProbeAnswer answer = probe(path, stop);
        if (stop || answer.result.empty() || engine::IsProbeError(answer.result) ||
            !MayHoldSheet(path)) {
            return answer;
        }
        engine::ProbeOutcome probed;
        probed.result = answer.result;
        probed.lengthUnknown = answer.lengthUnknown;
        probed.tags = answer.tags;
        const engine::EmbeddedSheet embedded =
            engine::ReadEmbeddedSheet(path, [&stop] { return stop.load(); });
        engine::CueTracks tracks = engine::TracksOfEmbeddedSheet(path, probed, embedded);
        if (!tracks.tasks.empty()) shelf->Put(path, std::move(tracks.tasks));
        return answer;
    };
}
