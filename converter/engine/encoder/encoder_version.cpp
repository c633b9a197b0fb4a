/*
 * Runs the encoder once with -version and keeps the first line of its standard output that is not
 * blank, with spaces and tabs trimmed off both ends; the run ends as soon as that line arrives.
 */
#include "converter/engine/encoder/encoder_version.h"

#include "converter/engine/encoder/encoder_run.h"

namespace engine {

EncoderVersion ReadEncoderVersion() {
    EncoderVersion version;
    EncoderRun run;
    run.args = {"-hide_banner", "-version"};
    run.silenceLimitMs = 3000;
    run.discardErrors = true;  // the report is on standard output
    run.onLine = [&version](const std::string& line) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) return EncoderAnswer::kGoOn;
        version.firstLine = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        return EncoderAnswer::kSettled;
    };
    const EncoderEnd end = RunEncoder(run);
    if (end.kind == EncoderEndKind::kNotStarted) return version;
    // Once started, any end other than the 3 s silence limit counts as given: a normal exit with
    // no line at all leaves firstLine empty but still answers kGiven.
    version.answer = end.kind == EncoderEndKind::kTimedOut ? EncoderVersion::Answer::kSilent
                                                           : EncoderVersion::Answer::kGiven;
    return version;
}

}  // namespace engine
