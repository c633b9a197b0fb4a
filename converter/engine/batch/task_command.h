#pragma once

// The encoder's command for a task of a plan: the profile, the cover choice and
// the output names of the plan put into an EncoderRequest.

#include <string>

#include "converter/engine/batch/conversion_plan.h"
#include "converter/engine/encoder/encoder_command.h"

namespace engine {

// The command writing into the next free name of the task's target with the
// encoder's extension ("-n": nothing is overwritten), for a task whose
// unfinished file could not be made. Sets task.outputPath to the next free
// name of its target.
EncoderCommand BuildEncoderCommand(const ConversionPlan& plan, CMediaRecord& task);

// The command writing into `encoderOutputPath`, a file the worker created for
// it (so the encoder may overwrite it). Sets task.outputPath as above; the
// worker then names it by the task's claim. `tagFilePath`: a track's tags in a
// metadata file (TagFile), or empty for "-metadata" words.
EncoderCommand BuildEncoderCommand(const ConversionPlan& plan, CMediaRecord& task,
                                   const std::string& encoderOutputPath,
                                   const std::string& tagFilePath = {});

// The same command without the cover picture, for a source whose picture the
// output's format cannot take.
EncoderCommand BuildEncoderCommandWithoutCover(const ConversionPlan& plan, CMediaRecord& task,
                                               const std::string& encoderOutputPath,
                                               const std::string& tagFilePath = {});

}  // namespace engine
