#pragma once

// The encoder's command for one task, built from the profile, the task and the
// file the encoder is to write. The encoder is started directly (no shell)
// with `args`.

#include <string>
#include <vector>

#include "converter/engine/task/media_record.h"
#include "presetlib/profile_record.h"

namespace engine {

struct EncoderCommand {
    // The readable command that is logged, in the form
    // "\"<encoder program>\" -i \"<source>\" -vn <audio>  <start>  <length>  <volume>
    // <tags> \"<output>\"" (one blank before the audio clause, two between the clause slots, empty
    // clauses keep their blanks). When covers are kept and the format holds one, the words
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
// starts with '/' (past the system's path limit, through its folder:
// platform::ReachablePath), otherwise "file:" + path (keeps every byte of the
// name).
std::string EncoderPathArgument(const std::string& path);

// What a command is made of.
struct EncoderRequest {
    const ProfileRecord& profile;
    const CMediaRecord& task;
    std::string encoderOutputPath;  // the file the encoder writes
    // The encoder writes a file made for it and may overwrite it ("-y");
    // otherwise "-n" keeps it from overwriting anything.
    bool ownOutput = true;
    // The source's cover picture goes along where the output's format holds
    // one (never for a cue-sheet track); false leaves it out.
    bool withCover = true;
    // A metadata file holding a track's tags (TagFile): read as the second
    // input in place of "-metadata" words. Empty: the words.
    std::string tagFilePath;
};

// Composes the command. Never fails; the text is empty when the profile is
// not an audio profile.
EncoderCommand ComposeEncoderCommand(const EncoderRequest& request);

// Adds output options just before the output path, in the arguments and in
// the logged text. Nothing happens to a command that is empty.
void InsertOutputWords(EncoderCommand& command, const std::vector<std::string>& words);

// The extension the encoder writes: the profile's format, "m4a" for "m4r".
std::string EncoderOutputExtension(const ProfileRecord& profile);

// Only a profile whose media type is "audio" (any case) gives a command.
bool IsAudioProfile(const ProfileRecord& profile);

// The channels the output has: the profile's, but always 2 for Vorbis.
int OutputChannels(const ProfileRecord& profile);

// The lower-cased Oac of the profile's audio codec entry named by `audioCodec`
// (entry 0 when none matches or there are no entries).
std::string CodecKeyword(const ProfileRecord& profile);

}  // namespace engine
