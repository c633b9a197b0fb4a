#pragma once

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "converter/engine/media_record.h"
#include "converter/shell/tasks/probe_workers.h"

// Cue sheets in the task list: a ".cue" file, or an album file with its sheet
// inside, becomes one row per track. The probe thread finds the tracks and
// leaves them on a shelf; the row-making side takes them off by path.
// Threads: Put from probe threads, Take on the interface thread.
class CAlbumShelf {
public:
    void Put(const std::string& path, std::vector<engine::CMediaRecord> tracks);
    // The tracks found for `path` (the oldest ones when it was added twice);
    // empty for a plain file.
    std::vector<engine::CMediaRecord> Take(const std::string& path);

private:
    std::mutex mutex_;
    std::multimap<std::string, std::vector<engine::CMediaRecord>> tracks_;
};

// A probe result that refuses a cue sheet: the prefix, then the reason.
bool IsSheetRefusal(const QString& probeText);

// `probe` for plain files; a ".cue" file is read and every file it names goes
// through `probe`; a file that may hold a sheet (FLAC, Monkey's Audio,
// WavPack, TTA) is looked into after `probe` took it. Tracks go on `shelf`;
// the result text is then the first track's length. A sheet that cannot be
// used gives a refusal text (IsSheetRefusal) with its reason.
ProbeWorkers::ProbeFn WithAlbumTracks(ProbeWorkers::ProbeFn probe,
                                      std::shared_ptr<CAlbumShelf> shelf);
