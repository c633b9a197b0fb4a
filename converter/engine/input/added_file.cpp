/*
 * Turns one added path into what the add flow needs: a ".cue" path goes through TracksOfCueFile,
 * and any other file is probed once and, when usable and MayHoldEmbeddedSheet says so, read again
 * for a sheet whose tracks replace the single task. Each probe goes through one callback, the
 * caller's or ProbeMediaFully bound to `stop` and `timeoutMs`.
 */
#include "converter/engine/input/added_file.h"

#include <algorithm>

#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/text/ascii_text.h"

namespace engine {
namespace {

std::string LowerExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, so "a.b/c" gives an empty extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return ToLowerAscii(std::string_view(path).substr(dot + 1));
}

// Formats that keep a cue sheet in their tags (FLAC has a block of its own).
bool KeepsSheetInTags(const std::string& extension) {
    return extension == "ape" || extension == "wv" || extension == "tta";
}

}  // namespace

bool MayHoldEmbeddedSheetByName(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return extension == "flac" || KeepsSheetInTags(extension);
}

bool MayHoldEmbeddedSheet(const std::string& path, const ProbeOutcome& probed) {
    if (probed.tags.count("cuesheet")) return true;
    // The probe inside the program read the tags and the chapters already: only
    // a FLAC CUESHEET block (chapters) is left to look into.
    if (probed.chapters >= 0) return probed.chapters >= 2 && StartsWithFlacMark(path);
    // Reached when `chapters` is negative: the format's name, or its first four bytes, so a FLAC
    // file under another extension still counts.
    return KeepsSheetInTags(LowerExtension(path)) || StartsWithFlacMark(path);
}

AddedFile ExamineAddedFile(const std::string& path, std::stop_token stop, int timeoutMs,
                           const CueProbe& probe) {
    const CueProbe probeFile = probe ? probe : [&](const std::string& file) {
        return ProbeMediaFully(file, stop, timeoutMs);
    };
    AddedFile added;
    if (IsCueSheetPath(path)) {
        bool wasStopped = false;
        CueTracks tracks = TracksOfCueFile(path, [&](const std::string& file) {
            ProbeOutcome outcome = probeFile(file);
            // Once any probe stops, the sheet's refusal is not kept and the verdict becomes
            // kStopped.
            wasStopped = wasStopped || outcome.Stopped();
            return outcome;
        });
        if (wasStopped) {
            added.probe.verdict = ProbeVerdict::kStopped;
        } else {
            added.refusal = std::move(tracks.refusal);
        }
        added.tracks = std::move(tracks.tasks);
        return added;
    }
    added.probe = probeFile(path);
    if (!added.probe.Usable() || !MayHoldEmbeddedSheet(path, added.probe)) return added;
    const EmbeddedSheet embedded = ReadEmbeddedSheet(path, stop);
    // A refused or single-track embedded sheet leaves `tracks` empty, so the file stays one task.
    added.tracks = TracksOfEmbeddedSheet(path, added.probe, embedded).tasks;
    return added;
}

}  // namespace engine
