#pragma once

// The runner's side of claims: before a task of a batch that skips existing
// outputs starts, its output is claimed in the shared output folder, so that
// runs on other machines given the same list leave it alone (and this run
// leaves theirs alone).

#include "converter/engine/batch/batch_state.h"
#include "converter/engine/batch/conversion_plan.h"

namespace engine {

enum class ClaimStep {
    kStart,         // start the task (its output is claimed, or claims do not apply)
    kWait,          // another run's live claim holds the output: come back later
    kByAnotherRun,  // the output appeared while the task waited for another run
};

// Claims the output of task `number` of `plan` for it (held in `state`'s
// claims until the task ends), taking over a claim whose owner has gone.
// `waited`: the task came back after another run's claim held it.
ClaimStep ClaimTaskOutput(const ConversionPlan& plan, BatchState& state, int number, bool waited);

}  // namespace engine
