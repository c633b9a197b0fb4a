#pragma once

// One task's way through a batch, step by step: plan the output, measure the
// loudness when asked, prepare the encoder's command, run the encoder, check
// what it left, publish the file.

#include <cstdint>
#include <optional>
#include <string>

#include "converter/engine/batch/batch_state.h"
#include "converter/engine/batch/conversion_observer.h"
#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/batch/encoder_watch.h"
#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/tag_file.h"
#include "converter/engine/loudness/loudness_pass.h"
#include "converter/engine/output/unfinished_output.h"
#include "converter/engine/task/task_result.h"

namespace engine {

// Threads: lives on the worker thread of its task. The task's output name is
// held for it from its claim until the run is destroyed.
class TaskRun {
public:
    // `number` must name a task of the plan.
    TaskRun(const ConversionPlan& plan, BatchState& state, int number,
            ConversionObserver& observer);
    ~TaskRun();
    TaskRun(const TaskRun&) = delete;
    TaskRun& operator=(const TaskRun&) = delete;

    // The steps in their order. Each of the first three returns false when the
    // task has ended with it (its result is settled).

    // The output's name; a task whose output exists is skipped when the naming
    // says so, and a source that is no regular file is refused.
    bool PlanOutput();
    // Even loudness: the measuring pass and the gain it gives.
    bool MeasureLoudness();
    // The unfinished file the encoder writes into, and the encoder's command.
    bool PrepareCommand();
    // Runs the encoder; again without the cover picture when the output's
    // format refused it.
    void RunEncoder();
    // Whether the encoder left a complete file, and if not, why.
    void CheckResult();
    // The finished file to its name.
    void Publish();
    // Removes what is left of a task that gave no file, logs its end and tells
    // the observer.
    TaskResult Finish();

private:
    bool Fail(TaskStatus status, FailureCause cause, CauseDetail detail = {});
    void Label() const;
    void ClaimName();
    void RemoveUnfinished() const;
    FailureCause OutsideCause(int signal, bool sourceWasThere) const;
    void SetCause(FailureCause cause, CauseDetail detail);
    void NoteEndedEarly();
    void WriteTrackTags();
    void FailToStart(const std::string& startError);

    const ConversionPlan& plan_;
    BatchState& state_;
    const int number_;
    ConversionObserver& observer_;
    CMediaRecord& task_;
    const uint32_t startMs_;
    TaskResult result_;
    bool ended_ = false;  // the result is settled; no more steps run
    std::string target_;  // the output name before any "(n)"
    LoudnessStep loudness_;
    UnfinishedFile unfinished_;  // held (with its lock) until published or removed
    EncoderCommand command_;
    TagFile tagFile_;  // a track's tags for the encoder, removed with the run
    std::optional<EncoderWatch> watch_;
    bool stopped_ = false;
    bool sourceWasThere_ = false;
    int exitCode_ = -1;
    int termSignal_ = 0;
    double trimStart_ = 0;              // where the command starts in the input, seconds
    std::optional<double> trimLength_;  // how much of it the command asks for, when limited
};

}  // namespace engine
