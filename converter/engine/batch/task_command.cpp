/*
 * Builds the encoder command for one task of a plan in three variants, all passing through
 * Compose. Compose always sets task.outputPath to the next free name of the task's target before
 * composing, so each variant changes the task record. The one-argument variant picks its own free
 * encoder path from the output folder, the naming and the profile's extension, and marks the
 * output as not owned. The other two write into a path the caller gives and mark it as owned.
 */
#include "converter/engine/batch/task_command.h"

#include "converter/engine/output/output_names.h"

namespace engine {
namespace {

EncoderCommand Compose(const ConversionPlan& plan, CMediaRecord& task,
                       const std::string& encoderOutputPath, bool ownOutput, bool withCover,
                       const std::string& tagFilePath) {
    task.outputPath = MakeUniquePath(OutputTarget(plan, task));
    // The cover goes in only when the caller asks for it and the plan keeps covers, so the plan's
    // choice can turn it off but never on.
    return ComposeEncoderCommand({plan.profile, task, encoderOutputPath, ownOutput,
                                  withCover && plan.keepCover, tagFilePath});
}

}  // namespace

EncoderCommand BuildEncoderCommand(const ConversionPlan& plan, CMediaRecord& task) {
    const std::string path =
        MakeUniquePath(OutputFolderPath(plan) + OutputRelativeName(plan.naming, task) + "." +
                       EncoderOutputExtension(plan.profile));
    return Compose(plan, task, path, false, true, {});
}

EncoderCommand BuildEncoderCommand(const ConversionPlan& plan, CMediaRecord& task,
                                   const std::string& encoderOutputPath,
                                   const std::string& tagFilePath) {
    return Compose(plan, task, encoderOutputPath, true, true, tagFilePath);
}

EncoderCommand BuildEncoderCommandWithoutCover(const ConversionPlan& plan, CMediaRecord& task,
                                               const std::string& encoderOutputPath,
                                               const std::string& tagFilePath) {
    return Compose(plan, task, encoderOutputPath, true, false, tagFilePath);
}

}  // namespace engine
