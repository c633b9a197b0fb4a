/*
 * Turns each file's outcome into the texts the command line shows: a numbered line per task
 * (TaskLine), a JSON record (WriteJsonLine) and the end-of-batch summary (PrintSummary).
 * OutcomeReason supplies the reason words that all three share. PrintSummary tallies the outcomes
 * with Count, prints the headline and counts unless quiet, and then prints one line per file.
 * Failures, rejections and early ends go to stderr, and they are printed even when quiet.
 */
#include "cli/task_report.h"

#include <algorithm>

#include "cli/terminal_text.h"
#include "converter/core/outcome_words.h"
#include "converter/engine/text/clock_text.h"
#include "lingo/lingo.h"

namespace cli {
namespace {

using engine::OutcomeKind;

std::string MsgText(const char* key) {
    return GetLanguageText("MsgBox", key);
}

// The core's words on a failure; the encoder's own, which the window keeps
// for its message's details, follow in brackets on one line.
std::string FailureReason(const engine::TaskResult& result) {
    // Printable is applied once to the joined text, so both the core's words and the encoder's
    // details are made printable.
    std::string reason = core::FailureWords(result);
    const std::string details = core::FailureDetails(result, "; ");
    if (!details.empty()) reason += " (" + details + ")";
    return Printable(reason);
}

std::string ConvertedPart(const std::string& source, const engine::TaskOutcome& outcome) {
    // `source` must already be printable; only the output path is made printable here.
    std::string text = source + " -> " + Printable(outcome.outputPath);
    const std::string reason = OutcomeReason(outcome);
    if (!reason.empty()) text += ", " + reason;
    return text;
}

// The counts of the summary's last line.
struct Tally {
    // Each file adds to exactly one field, except an early end, which adds to both endedEarly and
    // converted.
    std::ptrdiff_t converted = 0, endedEarly = 0, skipped = 0, byAnotherRun = 0, failed = 0,
                   rejected = 0, notConverted = 0;
    // Converted here, before, or by another run sharing the output folder.
    std::ptrdiff_t Done() const { return converted + skipped + byAnotherRun; }
};

Tally Count(const std::vector<FileOutcome>& files) {
    Tally tally;
    for (const FileOutcome& file : files) {
        switch (file.outcome.kind) {
            // The fallthrough makes `converted` include the early ends. With 3 converted, 1 of
            // them early, the summary reads "Converted 3 (1 ended early)".
            case OutcomeKind::kEndedEarly:
                ++tally.endedEarly;
                [[fallthrough]];
            case OutcomeKind::kConverted:
                ++tally.converted;
                break;
            case OutcomeKind::kSkipped:
                ++tally.skipped;
                break;
            case OutcomeKind::kConvertedByAnotherRun:
                ++tally.byAnotherRun;
                break;
            case OutcomeKind::kFailed:
                ++tally.failed;
                break;
            case OutcomeKind::kRejected:
                ++tally.rejected;
                break;
            // Stopped and never-started files are both counted as not converted.
            case OutcomeKind::kStopped:
            case OutcomeKind::kNotStarted:
                ++tally.notConverted;
                break;
        }
    }
    return tally;
}

void PrintCounts(const Tally& tally, std::size_t count, engine::BatchStep step,
                 const SummaryFolder& outputFolder, bool interrupted, std::FILE* out) {
    // The headline is chosen in this order: an interrupt, then a failure to start, then all files
    // done. For example, with 5 files of which 3 converted, 1 was skipped and 1 failed, Done() is
    // 4, which is not 5, so the line reads "1 of 5 files could not be converted."
    if (interrupted) {
        std::fprintf(out, "Stopped.\n");
    } else if (step == engine::BatchStep::kFailedToStart) {
        std::fprintf(out, "%s\n", MsgText("ConvertFailed").c_str());
    } else if (tally.Done() == static_cast<std::ptrdiff_t>(count)) {
        std::fprintf(out, "%s\n", MsgText("ConvertFinished").c_str());
        if (tally.endedEarly > 0) {
            std::fprintf(out,
                         "%td of %zu files ended early: their input ended before its length.\n",
                         tally.endedEarly, count);
        }
    } else {
        // "complete" only when every file converted (or was done before).
        std::fprintf(out, "%td of %zu files could not be converted.\n",
                     static_cast<std::ptrdiff_t>(count) - tally.Done(), count);
    }
    if (tally.skipped > 0) {
        std::fprintf(out, "%s\n",
                     core::SkippedWords(static_cast<std::size_t>(tally.skipped), count).c_str());
    }
    std::fprintf(out, "Converted %td", tally.converted);
    if (tally.endedEarly > 0) std::fprintf(out, " (%td ended early)", tally.endedEarly);
    std::fprintf(out, ", failed %td, rejected %td", tally.failed, tally.rejected);
    if (tally.skipped > 0) std::fprintf(out, ", skipped %td", tally.skipped);
    if (tally.byAnotherRun > 0) {
        std::fprintf(out, ", converted by another run %td", tally.byAnotherRun);
    }
    if (tally.notConverted > 0) std::fprintf(out, ", not converted %td", tally.notConverted);
    // "created" is added only when MakeOutputFolder made the folder during this run.
    std::fprintf(out, " (output folder: %s%s)\n", Printable(outputFolder.path).c_str(),
                 outputFolder.created ? ", created" : "");
}

void PrintFileLine(const FileOutcome& file, bool quiet, std::FILE* out) {
    const engine::TaskOutcome& outcome = file.outcome;
    const std::string source = Printable(file.source);
    switch (outcome.kind) {
        // An early end goes to stderr whatever `quiet` is, while a plain conversion goes to `out`
        // and is left out when quiet.
        case OutcomeKind::kEndedEarly:
            // Told as a warning, also when quiet.
            std::fprintf(stderr, "  converted: %s\n", ConvertedPart(source, outcome).c_str());
            break;
        case OutcomeKind::kConverted:
            if (quiet) break;
            std::fprintf(out, "  converted: %s\n", ConvertedPart(source, outcome).c_str());
            if (outcome.overlongRingtoneSeconds > 0) {
                std::fprintf(out, "    note: %s\n",
                             core::OverlongRingtoneWords(Printable(outcome.outputPath),
                                                         outcome.overlongRingtoneSeconds)
                                 .c_str());
            }
            break;
        case OutcomeKind::kSkipped:
            if (quiet) break;
            std::fprintf(out, "  skipped: %s (exists: %s)\n", source.c_str(),
                         Printable(outcome.outputPath).c_str());
            break;
        case OutcomeKind::kConvertedByAnotherRun:
            if (quiet) break;
            std::fprintf(out, "  converted by another run: %s -> %s\n", source.c_str(),
                         Printable(outcome.outputPath).c_str());
            break;
        case OutcomeKind::kFailed:
            // Failures and rejections go to stderr and are never silenced by quiet.
            std::fprintf(stderr, "  failed: %s: %s\n", source.c_str(),
                         OutcomeReason(outcome).c_str());
            break;
        case OutcomeKind::kRejected:
            std::fprintf(stderr, "  rejected: %s: %s\n", source.c_str(),
                         OutcomeReason(outcome).c_str());
            break;
        case OutcomeKind::kStopped:
            if (!quiet)
                std::fprintf(out, "  stopped: %s (unfinished output deleted)\n", source.c_str());
            break;
        case OutcomeKind::kNotStarted:
            if (!quiet) std::fprintf(out, "  not converted: %s\n", source.c_str());
            break;
    }
}

}  // namespace

std::string OutcomeReason(const engine::TaskOutcome& outcome) {
    switch (outcome.kind) {
        case OutcomeKind::kFailed:
            return FailureReason(outcome.result);
        case OutcomeKind::kRejected:
            return outcome.rejection;
        case OutcomeKind::kEndedEarly:
        case OutcomeKind::kConverted: {
            // A converted file's notes: it ended early, its loudness was left as it is.
            std::string reason = core::EndedEarlyWords(outcome.result);
            const std::string loudness = core::LoudnessNoteWords(outcome.result);
            // The two notes are joined with "; " only when both are present; otherwise the one
            // that is there is returned alone.
            if (!reason.empty() && !loudness.empty()) reason += "; ";
            return reason + loudness;
        }
        // Skipped, stopped and not-started outcomes have no reason text.
        default:
            return {};
    }
}

std::string TaskLine(int number, int count, const std::string& source,
                     const engine::TaskOutcome& outcome, uint32_t elapsedMs) {
    std::string line = "[" + std::to_string(number) + "/" + std::to_string(count) + "] ";
    const std::string shown = Printable(source);
    switch (outcome.kind) {
        case OutcomeKind::kConverted:
        case OutcomeKind::kEndedEarly:
            line += "converted: " + ConvertedPart(shown, outcome);
            break;
        case OutcomeKind::kSkipped:
            line += "skipped: " + shown + " (exists: " + Printable(outcome.outputPath) + ")";
            break;
        case OutcomeKind::kConvertedByAnotherRun:
            line += "converted by another run: " + shown + " -> " + Printable(outcome.outputPath);
            break;
        case OutcomeKind::kFailed: {
            const std::string reason = OutcomeReason(outcome);
            line += "failed: " + shown + (reason.empty() ? "" : ": " + reason);
            break;
        }
        case OutcomeKind::kStopped:
            line += "stopped: " + shown + " (unfinished output deleted)";
            break;
        case OutcomeKind::kNotStarted:
        // In the task line a rejection reads like a file that was not started, with no reason; the
        // summary's per-file line gives the rejection reason.
        case OutcomeKind::kRejected:
            line += "not converted: " + shown;
            break;
    }
    // The elapsed time is appended to every kind of outcome, in the clock format of FormatClockMs.
    return line + " (" + engine::FormatClockMs(elapsedMs) + ")";
}

void WriteJsonLine(JsonLineWriter& json, const std::string& source,
                   const engine::TaskOutcome& outcome, double seconds) {
    switch (outcome.kind) {
        case OutcomeKind::kConverted:
        case OutcomeKind::kEndedEarly:
            // A file that ended early was converted; the reason says so.
            json.Write(source, outcome.outputPath, "converted", OutcomeReason(outcome), seconds);
            break;
        case OutcomeKind::kSkipped:
            json.Write(source, outcome.outputPath, "skipped", "the output exists", seconds);
            break;
        case OutcomeKind::kConvertedByAnotherRun:
            json.Write(source, outcome.outputPath, "converted by another run",
                       "another run claimed the output", seconds);
            break;
        case OutcomeKind::kStopped:
            // In JSON, only converted, skipped and by-another-run keep their own status;
            // everything else is reported as "failed" with the cause in the reason.
            json.Write(source, "", "failed", "stopped", seconds);
            break;
        case OutcomeKind::kFailed:
        case OutcomeKind::kRejected:
            json.Write(source, "", "failed", OutcomeReason(outcome), seconds);
            break;
        case OutcomeKind::kNotStarted:
            // A file that never started is written with 0 seconds, whatever `seconds` holds.
            json.Write(source, "", "failed", "not converted: the run was stopped", 0);
            break;
    }
}

void PrintSummary(const std::vector<FileOutcome>& files, engine::BatchStep step,
                  const SummaryFolder& outputFolder, bool interrupted, bool quiet, std::FILE* out) {
    // When quiet, the headline and the counts are skipped, but the per-file loop still runs so
    // that warnings and failures reach stderr.
    if (!quiet) PrintCounts(Count(files), files.size(), step, outputFolder, interrupted, out);
    for (const FileOutcome& file : files) PrintFileLine(file, quiet, out);
    std::fflush(out);
}

}  // namespace cli
