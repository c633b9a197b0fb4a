#pragma once

// What the user reads about a task that gave no file: the one place where what
// the engine found out is turned into the program's words. The encoder's own
// words are kept apart, for the message's details.

#include <QString>

#include "converter/engine/task/task_result.h"

// The cause in the selected language ("it has no audio", "the file no longer
// exists", ...).
QString FailureWords(const engine::TaskResult& result);

// The encoder's own words on it ("the encoder reported: ..."); empty when it
// said nothing that adds to the cause.
QString FailureDetails(const engine::TaskResult& result);
