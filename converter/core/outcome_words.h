#pragma once

// The user's words for what became of a task: the one place where the
// engine's outcomes and failure causes become the program's words, so that
// the window's end message and the command line's lines, summary and JSON
// reasons say the same thing for the same task. UTF-8, in the selected
// language (lingo); each front end puts them into its own layout.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/engine/batch/task_outcome.h"

namespace core {

// `text` with its "%1", "%2", ... replaced by `values` (a value is never
// searched for placeholders itself); a placeholder without a value stays.
std::string FillIn(std::string_view text, const std::vector<std::string>& values);

// Why a task gave no file: "it has no audio", "the file no longer exists",
// "the encoder was stopped by signal 9", ...
std::string FailureWords(const engine::TaskResult& result);

// The encoder's own words on that failure, "the encoder reported: ...", its
// lines joined by `lineBreak`; empty when they add nothing to the words.
std::string FailureDetails(const engine::TaskResult& result, std::string_view lineBreak = "\n");

// "ended early (00:00:51 of 00:05:00)" for a task whose input ended before the
// length it announced; empty otherwise.
std::string EndedEarlyWords(const engine::TaskResult& result);

// "its loudness could not be measured ..." for a task that even loudness
// could not bring to the target (converted as it is); empty otherwise.
std::string LoudnessNoteWords(const engine::TaskResult& result);

// The note on a ringtone `name` of `seconds`, longer than phones take.
std::string OverlongRingtoneWords(const std::string& name, int32_t seconds);

// "1 of 2 files were skipped: their output exists already."
std::string SkippedWords(std::size_t skipped, std::size_t count);

// "1 of 2 files were converted by another run that shares the output folder."
std::string ByAnotherRunWords(std::size_t converted, std::size_t count);

}  // namespace core
