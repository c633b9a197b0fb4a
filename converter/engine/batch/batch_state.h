#pragma once

// What the threads of one running batch share.

#include <cstdint>
#include <optional>
#include <stop_token>

#include "converter/engine/loudness/loudness_book.h"
#include "converter/engine/output/claim_keeper.h"
#include "converter/engine/output/output_names.h"
#include "converter/engine/output/unfinished_output.h"

namespace engine {

// Threads: every member may be used by every worker thread at once. One state
// serves one batch; a new batch starts with a new state.
struct BatchState {
    std::stop_source stop;          // the user's stop: running encoders end within ~100 ms
    LoudnessBook loudnessBook;      // what the batch's measuring passes found
    OutputNameClaims outputNames;   // the running tasks' output names, given in list order
    CleanedFolders cleanedFolders;  // folders below the output folder this batch has cleaned
    ClaimKeeper claims;             // the claims of outputs shared with other runs
    // The output folder's own clock when the batch started (nanoseconds): an
    // output stamped after it is another run's work of now, not an old file.
    std::optional<std::int64_t> startClock;
};

}  // namespace engine
