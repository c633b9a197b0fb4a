#include "converter/shell/batch/failure_words.h"

#include <QStringList>

#include "converter/engine/batch/conversion_worker.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/shell/dialogs/shell_message.h"

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An input the encoder could not read: a missing file and a FIFO or folder are
// told as such, anything else as a file of unknown format.
QString InputFailureWords(engine::ProbeVerdict verdict) {
    switch (verdict) {
        case engine::ProbeVerdict::kNoSuchFile:
            return UiText("MsgBox", "FailNoSuchFile");
        case engine::ProbeVerdict::kNotRegularFile:
            return UiText("MsgBox", "FailNotRegularFile");
        case engine::ProbeVerdict::kUnknownFormat:
        case engine::ProbeVerdict::kNoCodecParameters:
        case engine::ProbeVerdict::kTimedOut:
        case engine::ProbeVerdict::kLength:
        case engine::ProbeVerdict::kLengthUnknown:
        case engine::ProbeVerdict::kNoAnswer:
        case engine::ProbeVerdict::kStopped:
            break;
    }
    return UiText("MsgBox", "FailUnknownFormat");
}

}  // namespace

QString FailureWords(const engine::TaskResult& result) {
    // What happened around the encoder (a signal, the output folder or the
    // source gone) is told as it stands; the encoder's last lines are details.
    if (engine::IsOutsideCause(result.cause)) return FromUtf8(result.cause);
    if (result.noAudioStream) return UiText("MsgBox", "FailNoAudio");
    if (result.inputError) return InputFailureWords(*result.inputError);
    if (result.cause == engine::kCauseNotAudioProfile)
        return UiText("MsgBox", "FailNotAudioProfile");
    if (!result.cause.empty())
        return UiText("MsgBox", "FailOutputFile").arg(FromUtf8(result.cause));
    if (!result.lastEncoderLine.empty()) return UiText("MsgBox", "FailEncoder");
    return UiText("MsgBox", "FailEncoderSilent").arg(result.exitCode);
}

QString FailureDetails(const engine::TaskResult& result) {
    if (engine::IsOutsideCause(result.cause)) {
        QStringList lines;
        for (const std::string& line : result.lastEncoderLines) lines << FromUtf8(line);
        if (lines.isEmpty()) return {};
        return UiText("MsgBox", "EncoderReported").arg(lines.join(QLatin1Char('\n')));
    }
    // An unreadable input and our own findings are said whole by the words.
    if (result.lastEncoderLine.empty() || result.inputError || !result.cause.empty()) {
        return {};
    }
    return UiText("MsgBox", "EncoderReported").arg(FromUtf8(result.lastEncoderLine));
}
