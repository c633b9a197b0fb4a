#include "converter/shell/batch/failure_words.h"

#include <QStringList>

#include "converter/engine/probe/media_probe.h"
#include "converter/engine/task/task_result.h"
#include "converter/shell/dialogs/shell_message.h"

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString FailureWords(const engine::TaskResult& result) {
    // What happened around the encoder (a signal, the output folder or the
    // source gone) is told as it stands; the encoder's last lines are details.
    if (engine::IsOutsideCause(result.cause)) return FromUtf8(result.cause);
    if (result.noAudioStream) return UiText("MsgBox", "FailNoAudio");
    const std::string& input = result.inputError;
    if (input == engine::kProbeNoSuchFile) return UiText("MsgBox", "FailNoSuchFile");
    if (input == engine::kProbeNotRegularFile) return UiText("MsgBox", "FailNotRegularFile");
    if (!input.empty()) return UiText("MsgBox", "FailUnknownFormat");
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
    if (result.lastEncoderLine.empty() || !result.inputError.empty() || !result.cause.empty()) {
        return {};
    }
    return UiText("MsgBox", "EncoderReported").arg(FromUtf8(result.lastEncoderLine));
}
