/*
 * Builds the end-of-batch message from the engine's outcomes. Outcomes are matched to tasks by
 * their 1-based number and grouped by kind. Each group adds a paragraph to the text, and the
 * failed and skipped groups also add full paths to the details. Failures, when there are any,
 * replace the plain finished text. The skipped files, files converted by another run, overlong
 * ringtones, files that ended early and loudness notes then follow in that order, each set apart
 * by a blank line.
 */
#include "converter/shell/batch/end_message.h"

#include <QStringList>
#include <algorithm>

#include "converter/core/outcome_words.h"
#include "converter/shell/dialogs/shell_message.h"

namespace {

// The completion message names at most this many skipped files; all are in its details.
constexpr int kSkippedNamesShown = 8;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Bullet(const QString& name, const QString& words) {
    return QStringLiteral("\n\u2022 ") + name + QStringLiteral(": ") + words;
}

// The tasks of one kind, with their sources.
struct Listed {
    const engine::TaskOutcome* outcome;
    QString source;
};

std::vector<Listed> OfKind(const std::vector<engine::TaskOutcome>& outcomes,
                           const std::vector<engine::CMediaRecord*>& tasks,
                           engine::OutcomeKind kind) {
    std::vector<Listed> listed;
    for (const engine::TaskOutcome& outcome : outcomes) {
        // Outcome numbers count from 1, so number 3 reads tasks[2]. A number that falls outside
        // the task list is dropped by the size check.
        const auto index = static_cast<std::size_t>(outcome.number - 1);
        if (outcome.kind != kind || index >= tasks.size()) continue;
        // The entry points into `outcomes`, so a Listed is only good while that vector lives
        // unchanged.
        listed.push_back({&outcome, FromUtf8(tasks[index]->sourcePath)});
    }
    return listed;
}

// "n of m files were converted. These files could not be converted:" and a
// line for each, with the full paths and the encoder's words as details.
EndMessage FailuresPart(const std::vector<Listed>& failed, int converted, int count) {
    // The first arg fills in the converted count and the second the task count, so 7 converted of
    // 10 tasks gives "7 of 10".
    EndMessage part{UiText("MsgBox", "ConvertFinishedFailures").arg(converted).arg(count), {}};
    QStringList details;
    for (const Listed& task : failed) {
        const QString words = FromUtf8(core::FailureWords(task.outcome->result));
        // The visible line uses the shortened file name. The details keep the full source path,
        // with the encoder's report indented under it when there is one.
        part.text += Bullet(ShortName(FileNameOf(task.source)), words);
        details << task.source + QStringLiteral(": ") + words;
        const std::string encoder = core::FailureDetails(task.outcome->result);
        if (!encoder.empty()) details << QStringLiteral("    ") + FromUtf8(encoder);
    }
    part.details = details.join(QLatin1Char('\n'));
    return part;
}

QString SkippedPart(const std::vector<Listed>& skipped, int count) {
    // The skipped count and the task count go to the core's words, which pick the sentence.
    QString text = FromUtf8(core::SkippedWords(skipped.size(), static_cast<std::size_t>(count)));
    QStringList names;
    for (const Listed& task : skipped) names << QStringLiteral("\u2022 ") + FileNameOf(task.source);
    // Only the first kSkippedNamesShown names go into the text; CompletedBatchMessage puts every
    // skipped path into the details.
    for (const QString& line : FirstLinesAndMore(names, kSkippedNamesShown)) {
        text += QStringLiteral("\n") + line;
    }
    return text;
}

// The converted files that even loudness left as they are, each with why.
void AddLoudnessNotes(const std::vector<engine::TaskOutcome>& outcomes,
                      const std::vector<engine::CMediaRecord*>& tasks, EndMessage& message) {
    QString notes;
    for (const engine::TaskOutcome& outcome : outcomes) {
        const auto index = static_cast<std::size_t>(outcome.number - 1);
        const std::string words = core::LoudnessNoteWords(outcome.result);
        // Only converted tasks with a non-empty note count. When none do, the whole paragraph,
        // heading included, is left out.
        if (!outcome.Converted() || words.empty() || index >= tasks.size()) continue;
        notes += Bullet(ShortName(FileNameOf(FromUtf8(tasks[index]->sourcePath))), FromUtf8(words));
    }
    if (notes.isEmpty()) return;
    message.text += QStringLiteral("\n\n") + UiText("MsgBox", "ConvertLoudnessNotes") + notes;
}

}  // namespace

QString FileNameOf(const QString& path) {
    // lastIndexOf gives -1 when there is no slash, so +1 makes mid start at 0 and the whole string
    // comes back; "a/b.wav" gives "b.wav".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ShortName(const QString& name) {
    constexpr int kMost = 64;
    if (name.size() <= kMost) return name;
    // Keeps 31 characters at each end around one ellipsis, so a 100-character name comes out 63
    // long. Names of 64 characters or fewer pass unchanged.
    return name.left(kMost / 2 - 1) + QStringLiteral("\u2026") + name.right(kMost / 2 - 1);
}

EndMessage CompletedBatchMessage(const std::vector<engine::TaskOutcome>& outcomes,
                                 const std::vector<engine::CMediaRecord*>& tasks) {
    // count is the number of tasks. converted is the number of outcomes whose Converted() is true,
    // and it is read from the outcomes themselves, not from the failed list.
    const int count = static_cast<int>(tasks.size());
    const auto converted = static_cast<int>(std::count_if(
        outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome.Converted(); }));
    const std::vector<Listed> failed = OfKind(outcomes, tasks, engine::OutcomeKind::kFailed);
    EndMessage message{UiText("MsgBox", "ConvertFinished"), {}};
    // When anything failed, the failure part and its details take the place of the plain finished
    // text.
    if (!failed.empty()) message = FailuresPart(failed, converted, count);

    const std::vector<Listed> skipped = OfKind(outcomes, tasks, engine::OutcomeKind::kSkipped);
    if (!skipped.empty()) {
        message.text += QStringLiteral("\n\n") + SkippedPart(skipped, count);
        QStringList paths;
        for (const Listed& task : skipped) paths << task.source;
        // A newline separates the skipped paths from the failure details only when those exist, so
        // the details never begin with an empty line.
        if (!message.details.isEmpty()) message.details += QLatin1Char('\n');
        message.details += paths.join(QLatin1Char('\n'));
    }
    const std::vector<Listed> byAnotherRun =
        OfKind(outcomes, tasks, engine::OutcomeKind::kConvertedByAnotherRun);
    if (!byAnotherRun.empty()) {
        message.text +=
            QStringLiteral("\n\n") +
            FromUtf8(core::ByAnotherRunWords(byAnotherRun.size(), static_cast<std::size_t>(count)));
    }
    for (const engine::TaskOutcome& outcome : outcomes) {
        if (!outcome.Converted() || outcome.overlongRingtoneSeconds == 0) continue;
        const std::string& path = outcome.outputPath;
        // rfind gives npos when there is no slash, and npos + 1 wraps to 0, so the whole path
        // becomes the name.
        const std::string name = path.substr(path.rfind('/') + 1);
        message.text += QStringLiteral("\n\n") + FromUtf8(core::OverlongRingtoneWords(
                                                     name, outcome.overlongRingtoneSeconds));
    }
    const std::vector<Listed> endedEarly =
        OfKind(outcomes, tasks, engine::OutcomeKind::kEndedEarly);
    if (!endedEarly.empty()) {
        message.text += QStringLiteral("\n\n") + UiText("MsgBox", "ConvertEndedEarly");
        for (const Listed& task : endedEarly) {
            message.text += Bullet(FileNameOf(task.source),
                                   FromUtf8(core::EndedEarlyWords(task.outcome->result)));
        }
    }
    // The loudness notes come last, after every other paragraph.
    AddLoudnessNotes(outcomes, tasks, message);
    return message;
}
