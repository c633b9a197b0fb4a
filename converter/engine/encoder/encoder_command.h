#pragma once

// The encoder's command for one task, built from the job's profile, the task and
// the output folder. The encoder is started directly (no shell) with `args`.

#include <string>
#include <vector>

#include "converter/engine/batch/conversion_job.h"
#include "converter/engine/task/media_record.h"

namespace engine {

struct EncoderCommand {
    // The readable command that is logged, in the form
    // "\"<program folder>codecs/coder\" -i \"<source>\" -vn <audio>  <start>  <length>  <volume>
    // <tags> \"<output>\"" (one blank before the audio clause, two between the clause slots, empty
    // clauses keep their blanks). When the job keeps covers and the format holds one, the words
    // that map the audio and the cover picture stand in place of "-vn", and a start is given
    // before "-i" (the start slot stays empty). Empty when the profile's media type is not
    // "audio".
    std::string text;
    // The encoder program (EncoderProgram()); empty with an empty text.
    std::string program;
    // argv[1..] of the encoder: the same words as the text (each path one word,
    // clause words split), plus "-n" first so an existing file is never
    // overwritten ("-y" instead when the worker made the output file for it). A path not starting
    // with '/' is passed as "file:" + path so a leading '-' or a ':' in it is never taken as an
    // option or a protocol.
    std::vector<std::string> args;
    // The file the encoder writes: the worker's unfinished file when one was
    // given; otherwise it differs from the task's outputPath only for "m4r"
    // (the encoder writes .m4a).
    std::string encoderOutputPath;
    // The command maps the source's cover picture into the output.
    bool carriesCover = false;
};

// How a path is handed to the encoder as one argument: as it stands when it
// starts with '/', otherwise "file:" + path (keeps every byte of the name).
std::string EncoderPathArgument(const std::string& path);

// Composes the command for `task` and sets task.outputPath (both paths made
// unique with MakeUniquePath). Never fails.
EncoderCommand BuildEncoderCommand(const ConversionJob& job, CMediaRecord& task);

// The same command writing into `encoderOutputPath`, a file the worker created
// for it (so the encoder may overwrite it); task.outputPath is the name the
// finished file is meant to get.
EncoderCommand BuildEncoderCommand(const ConversionJob& job, CMediaRecord& task,
                                   const std::string& encoderOutputPath);

// The same command without the cover picture, for a source whose picture the
// output's format cannot take.
EncoderCommand BuildEncoderCommandWithoutCover(const ConversionJob& job, CMediaRecord& task,
                                               const std::string& encoderOutputPath);

// The output name before it is made unique: folder, the name below it
// (OutputRelativeName: the title unless the job's naming says otherwise), "."
// and the profile's format.
std::string OutputTarget(const ConversionJob& job, const CMediaRecord& task);

// The job's output folder with its trailing '/' (empty stays empty).
std::string OutputFolderPath(const ConversionJob& job);

// The extension the encoder writes: the profile's format, "m4a" for "m4r".
std::string EncoderOutputExtension(const ProfileRecord& profile);

// Only a profile whose media type is "audio" (any case) gives a command.
bool IsAudioProfile(const ProfileRecord& profile);

// `path` itself when nothing of that name exists; otherwise the first of
// base(1).ext, base(2).ext, ... that names nothing (FirstFreeNumberedName).
std::string MakeUniquePath(const std::string& path);

// The channels the output has: the profile's, but always 2 for Vorbis.
int OutputChannels(const ProfileRecord& profile);

// The lower-cased Oac of the profile's audio codec entry named by `audioCodec`
// (entry 0 when none matches or there are no entries).
std::string CodecKeyword(const ProfileRecord& profile);

}  // namespace engine
