#include "converter/engine/input/added_file.h"

#include <algorithm>

#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/text/ascii_text.h"

namespace engine {
namespace {

std::string LowerExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return ToLowerAscii(std::string_view(path).substr(dot + 1));
}

}  // namespace

bool MayHoldEmbeddedSheet(const std::string& path, const ProbeOutcome& probed) {
    if (probed.tags.count("cuesheet")) return true;
    // The probe inside the program read the tags and the chapters already: only
    // a FLAC CUESHEET block (chapters) is left to look into.
    if (probed.chapters >= 0) return probed.chapters >= 2 && StartsWithFlacMark(path);
    const std::string extension = LowerExtension(path);
    return extension == "ape" || extension == "wv" || extension == "tta" ||
           StartsWithFlacMark(path);
}

AddedFile ExamineAddedFile(const std::string& path, const std::function<bool()>& stopped,
                           int timeoutMs, const CueProbe& probe) {
    const CueProbe probeFile = probe ? probe : [&](const std::string& file) {
        return ProbeMediaFully(file, stopped, timeoutMs);
    };
    AddedFile added;
    if (IsCueSheetPath(path)) {
        bool wasStopped = false;
        CueTracks tracks = TracksOfCueFile(path, [&](const std::string& file) {
            ProbeOutcome outcome = probeFile(file);
            wasStopped = wasStopped || outcome.stopped;
            return outcome;
        });
        added.probe.stopped = wasStopped;
        added.error = wasStopped ? std::string() : tracks.error;
        added.tracks = std::move(tracks.tasks);
        return added;
    }
    added.probe = probeFile(path);
    if (added.probe.stopped) return added;
    if (IsProbeError(added.probe.result)) {
        added.error = added.probe.result;
        return added;
    }
    if (added.probe.result.empty() || !MayHoldEmbeddedSheet(path, added.probe)) return added;
    const EmbeddedSheet embedded = ReadEmbeddedSheet(path, stopped);
    added.tracks = TracksOfEmbeddedSheet(path, added.probe, embedded).tasks;
    return added;
}

}  // namespace engine
