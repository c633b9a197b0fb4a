/*
 * Builds the encoder command for one conversion task from the job's profile record. AudioClause
 * turns the record's codec, sample rate, channels and bitrate into codec words, and Compose joins
 * them with the trim and volume clauses into a readable text and an argument vector. Compose also
 * sets the task's outputPath to a free name in the output folder, while the encoder writes to
 * encoderOutputPath. The first BuildEncoderCommand makes that path unique with the encoder-side
 * extension; the second takes it from the caller and allows overwriting.
 */
#include "converter/engine/encoder_command.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "converter/engine/clock_text.h"
#include "platform/directory.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

// A fixed-size text field of the profile record, read up to its NUL or its end.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field filled to its end with no NUL yields N characters.
    return std::string(field, strnlen(field, N));
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One optional piece of the command: its text for the readable command and its
// words for the argument vector.
struct Clause {
    std::string text;
    std::vector<std::string> words;

    // Each word is added with a blank in front, so clause texts can be joined directly one after
    // another.
    void Add(const std::string& word) {
        text += ' ';
        text += word;
        words.push_back(word);
    }
};

Clause AudioClause(const ProfileRecord& profile) {
    const std::string keyword = CodecKeyword(profile);
    // 64 bits: a record's bitrate, whatever its value, gives its exact bit/s.
    const int64_t bitsPerSecond = int64_t{profile.audioBitrate} * 1000;
    Clause clause;
    auto rateChannelsBitrate = [&] {
        clause.Add("-ar");
        clause.Add(std::to_string(profile.sampleRate));
        clause.Add("-ac");
        clause.Add(std::to_string(profile.channels));
        clause.Add("-ab");
        clause.Add(std::to_string(bitsPerSecond));
    };
    if (keyword == "mp3lame") {
        rateChannelsBitrate();
        clause.text.erase(0, 1);  // this clause has no leading blank
    } else if (keyword == "vorbis") {
        clause.Add("-acodec");
        clause.Add("vorbis");
        clause.Add("-ar");
        clause.Add(std::to_string(profile.sampleRate));
        clause.Add("-ac");
        // Vorbis always gets two channels, whatever the record says, and a quality derived from
        // the bitrate instead of a bitrate.
        clause.Add("2");
        clause.Add("-aq");
        clause.Add(std::to_string(VorbisQuality(profile.audioBitrate)));
        // The encoder refuses its own Vorbis encoder as experimental without this.
        clause.Add("-strict");
        clause.Add("-2");
    } else if (keyword == "wav" || keyword == "aac" || keyword == "ac3" || keyword == "flac" ||
               keyword == "m4a" || keyword == "mp2" || keyword == "au") {
        rateChannelsBitrate();
    } else if (keyword == "wmav1" || keyword == "wmav2") {
        clause.Add("-acodec");
        clause.Add(keyword);
        rateChannelsBitrate();
    }
    // A keyword not listed above leaves the clause empty, so the command carries no codec options.
    return clause;
}

}  // namespace

// A path that does not start with '/' could read as an option ("-x.wav") or a
// protocol ("http:x"); the file: prefix makes it a plain file name.
std::string EncoderPathArgument(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    return "file:" + path;
}

std::string CodecKeyword(const ProfileRecord& profile) {
    const std::string wanted = FieldText(profile.audioCodec);
    // The loop covers at most kMaxCodecEntries entries; a name that is not found, or a count of
    // zero or less, falls back to entry 0.
    const int count = std::min<int>(profile.audioCodecCount, kMaxCodecEntries);
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        if (FieldText(profile.audioCodecs[i].name) == wanted) {
            chosen = i;
            break;
        }
    }
    return Lower(FieldText(profile.audioCodecs[chosen].oac));
}

int VorbisQuality(int audioBitrate) {
    switch (audioBitrate) {
        case 64:
            return 25;
        case 80:
            return 30;
        case 96:
            return 40;
        case 128:
            return 50;
        case 192:
            return 100;
        case 256:
            return 150;
        default:
            // Bitrates not in the table, such as 160, get 60.
            return 60;
    }
}

std::string MakeUniquePath(const std::string& path) {
    // With song.mp3 taken, song(1).mp3, then song(2).mp3 and so on are tried until one is free; a
    // path without a dot gets the number at its end.
    if (!platform::PathExists(path)) return path;
    const std::size_t dot = path.rfind('.');
    const std::string base = dot == std::string::npos ? path : path.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    for (int n = 1;; ++n) {
        std::string candidate = base + "(" + std::to_string(n) + ")" + extension;
        if (!platform::PathExists(candidate)) return candidate;
    }
}

std::string OutputFolderPath(const ConversionJob& job) {
    std::string folder = job.outputFolder;
    // An empty folder stays empty, which leaves the names relative.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string OutputTarget(const ConversionJob& job, const CMediaRecord& task) {
    // The profile's own format is the extension here, m4r included.
    return OutputFolderPath(job) + OutputRelativeName(job.naming, task) + "." +
           FieldText(job.profile.format);
}

std::string EncoderOutputExtension(const ProfileRecord& profile) {
    const std::string format = FieldText(profile.format);
    // An m4r output is written by the encoder as m4a; every other format keeps its own extension.
    return format == "m4r" ? "m4a" : format;
}

bool IsAudioProfile(const ProfileRecord& profile) {
    return Lower(FieldText(profile.mediaType)) == "audio";
}

namespace {

// `ownOutput`: the encoder writes a file made for it and may overwrite it;
// otherwise "-n" keeps it from overwriting anything.
EncoderCommand Compose(const ConversionJob& job, CMediaRecord& task,
                       const std::string& encoderOutputPath, bool ownOutput) {
    const ProfileRecord& profile = job.profile;
    const Clause audio = AudioClause(profile);

    Clause start;  // optional clauses, built below
    if (task.trimStart != "00:00:00") {
        start.Add("-ss");
        start.Add(task.trimStart);
    }
    Clause length;
    if (task.trimEnd != task.duration) {
        length.Add("-t");
        length.Add(std::to_string(ClipSeconds(task)));
    }
    Clause volume;
    if (profile.volume != 100) {
        volume.Add("-vol");
        volume.Add(std::to_string(int64_t{profile.volume} + 156));
    }

    EncoderCommand command;
    command.encoderOutputPath = encoderOutputPath;
    // The name the user sees is made unique separately from encoderOutputPath, and it is set even
    // for a non-audio profile, whose command keeps an empty program, text and args.
    task.outputPath = MakeUniquePath(OutputTarget(job, task));
    if (!IsAudioProfile(profile)) return command;

    const std::string programFolder = platform::ProgramFolder();
    command.program = programFolder + "codecs/coder";
    // The text is only for reading: paths are quoted without escaping, and empty optional clauses
    // leave runs of blanks.
    command.text = "\"" + programFolder + "codecs/coder\" -i \"" + task.sourcePath + "\" -vn " +
                   audio.text + "  " + start.text + "  " + length.text + "  " + volume.text +
                   " \"" + command.encoderOutputPath + "\"";

    // "-vn" leaves video out; the words follow the same order as the text.
    command.args = {ownOutput ? "-y" : "-n", "-i", EncoderPathArgument(task.sourcePath), "-vn"};
    for (const Clause* clause :
         std::initializer_list<const Clause*>{&audio, &start, &length, &volume}) {
        command.args.insert(command.args.end(), clause->words.begin(), clause->words.end());
    }
    // The output path comes after every option word, so the options apply to it.
    command.args.push_back(EncoderPathArgument(command.encoderOutputPath));
    return command;
}

}  // namespace

EncoderCommand BuildEncoderCommand(const ConversionJob& job, CMediaRecord& task) {
    const std::string folder = OutputFolderPath(job);
    // The path is made unique with the encoder-side extension; "-n" then stops the encoder rather
    // than overwrite a file that appeared in the meantime.
    return Compose(job, task,
                   MakeUniquePath(folder + OutputRelativeName(job.naming, task) + "." +
                                  EncoderOutputExtension(job.profile)),
                   false);
}

EncoderCommand BuildEncoderCommand(const ConversionJob& job, CMediaRecord& task,
                                   const std::string& encoderOutputPath) {
    // This path is the caller's, so "-y" lets the encoder overwrite it.
    return Compose(job, task, encoderOutputPath, true);
}

}  // namespace engine
