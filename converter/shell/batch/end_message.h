#pragma once

// The message at the end of a batch that completed, drawn from the engine's
// outcome list: how many files were converted, which gave no file and why
// (the encoder's own words in the details), which were skipped because their
// output existed, the notes on converted files and the files that ended
// early. The words come from the core's outcome words, as the command line's do.

#include <QString>
#include <vector>

#include "converter/engine/batch/parallel_runner.h"

struct EndMessage {
    QString text;
    QString details;  // the full paths, and the encoder's words under a failure
};

// `outcomes`: one per task of `tasks`, in list order.
EndMessage CompletedBatchMessage(const std::vector<engine::TaskOutcome>& outcomes,
                                 const std::vector<engine::CMediaRecord*>& tasks);

// The file name of a path.
QString FileNameOf(const QString& path);

// A long name loses its middle, so that a message stays as wide as a message.
QString ShortName(const QString& name);
