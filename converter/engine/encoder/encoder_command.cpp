#include "converter/engine/encoder/encoder_command.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "converter/engine/encoder/encoder_program.h"
#include "converter/engine/encoder/output_clauses.h"
#include "converter/engine/encoder/track_span.h"
#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/clock_text.h"
#include "platform/directory.h"
#include "platform/long_path.h"
#include "presetlib/record_text.h"

namespace engine {
namespace {

// One optional piece of the command: its text for the readable command and its
// words for the argument vector.
struct Clause {
    std::string text;
    std::vector<std::string> words;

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
    auto rateChannels = [&](const std::string& channels) {
        clause.Add("-ar");
        clause.Add(std::to_string(profile.sampleRate));
        clause.Add("-ac");
        clause.Add(channels);
    };
    auto rateChannelsBitrate = [&] {
        rateChannels(std::to_string(profile.channels));
        clause.Add("-ab");
        clause.Add(std::to_string(bitsPerSecond));
    };
    if (keyword == "mp3lame") {
        rateChannelsBitrate();
        clause.text.erase(0, 1);  // this clause has no leading blank
    } else if (keyword == "vorbis") {
        // libvorbis with the profile's bitrate as its average target: on 20 s
        // of tones and noise that differ per channel, 64/128/192 kbit/s give
        // about 65/110/162 kbit/s. (The encoder's own experimental Vorbis
        // encoder ignored the bitrate and wrote 2 to 5 times the named one.)
        // Two channels, whatever the profile says (OutputChannels).
        // At a low sample rate a high bitrate is lowered to what libvorbis
        // takes there, so the file is still written.
        const int limit = VorbisBitrateLimit(profile.sampleRate);
        const int64_t target =
            limit > 0 ? std::min<int64_t>(bitsPerSecond, int64_t{limit} * 1000) : bitsPerSecond;
        clause.Add("-acodec");
        clause.Add("libvorbis");
        rateChannels(std::to_string(OutputChannels(profile)));
        clause.Add("-b:a");
        clause.Add(std::to_string(target));
    } else if (keyword == "opus") {
        // libopus takes 48 kHz (the profiles offer only that). Constrained VBR
        // keeps the size to the bitrate named: unconstrained VBR wrote 77
        // kbit/s for 64 on noisy music; constrained gives 65.
        clause.Add("-acodec");
        clause.Add("libopus");
        rateChannels(std::to_string(profile.channels));
        clause.Add("-b:a");
        clause.Add(std::to_string(bitsPerSecond));
        clause.Add("-vbr");
        clause.Add("constrained");
    } else if (keyword == "alac") {
        // Apple Lossless: no bitrate to ask for.
        clause.Add("-acodec");
        clause.Add("alac");
        rateChannels(std::to_string(profile.channels));
    } else if (keyword == "wav" || keyword == "aac" || keyword == "ac3" || keyword == "flac" ||
               keyword == "m4a" || keyword == "mp2" || keyword == "au") {
        rateChannelsBitrate();
    } else if (keyword == "wmav1" || keyword == "wmav2") {
        clause.Add("-acodec");
        clause.Add(keyword);
        rateChannelsBitrate();
        const std::string extension = ToLowerAscii(EncoderOutputExtension(profile));
        const int packetSize =
            WmaPacketSize(profile.sampleRate, profile.audioBitrate, keyword == "wmav1");
        if ((extension == "wma" || extension == "asf") && packetSize > 0) {
            clause.Add("-packet_size");
            clause.Add(std::to_string(packetSize));
        }
    }
    return clause;
}

}  // namespace

// A path that does not start with '/' could read as an option ("-x.wav") or a
// protocol ("http:x"); the file: prefix makes it a plain file name.
std::string EncoderPathArgument(const std::string& path) {
    // A path past the system's limit goes through its folder, held open.
    if (!path.empty() && path.front() == '/') return platform::ReachablePath(path);
    return "file:" + path;
}

std::string CodecKeyword(const ProfileRecord& profile) {
    const std::string wanted = FieldText(profile.audioCodec);
    const int count = std::min<int>(profile.audioCodecCount, kMaxCodecEntries);
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        if (FieldText(profile.audioCodecs[i].name) == wanted) {
            chosen = i;
            break;
        }
    }
    return ToLowerAscii(FieldText(profile.audioCodecs[chosen].oac));
}

int OutputChannels(const ProfileRecord& profile) {
    // Vorbis outputs have two channels, as the Ogg profiles always asked for.
    return CodecKeyword(profile) == "vorbis" ? 2 : profile.channels;
}

std::string EncoderOutputExtension(const ProfileRecord& profile) {
    const std::string format = FieldText(profile.format);
    return format == "m4r" ? "m4a" : format;
}

bool IsAudioProfile(const ProfileRecord& profile) {
    return ToLowerAscii(FieldText(profile.mediaType)) == "audio";
}

EncoderCommand ComposeEncoderCommand(const EncoderRequest& request) {
    const ProfileRecord& profile = request.profile;
    const CMediaRecord& task = request.task;
    const Clause audio = AudioClause(profile);

    // The user's trim, or a cue-sheet track's span with the trim inside it.
    const CutWords cut = TaskCutWords(task);
    Clause start;  // optional clauses, built below
    for (const std::string& word : cut.start) start.Add(word);
    Clause length;
    for (const std::string& word : cut.length) length.Add(word);
    Clause volume;
    if (profile.volume != 100) {
        volume.Add("-vol");
        volume.Add(std::to_string(int64_t{profile.volume} + 156));
    }

    EncoderCommand command;
    command.encoderOutputPath = request.encoderOutputPath;
    if (!IsAudioProfile(profile)) return command;

    // The source's cover picture goes along when the output's format holds one.
    // It has one time stamp, at the start: a start given after the input
    // would drop it, so the start is then given before the input (the encoder
    // seeks there exactly, and the output still starts at 0).
    // A cue-sheet track keeps its cut after the input, exact to the sample;
    // the album file's picture would then be cut away, so a track has none.
    const bool track = task.trackNumber > 0;
    const std::string extension = ToLowerAscii(EncoderOutputExtension(profile));
    const bool cover = request.withCover && !track && FormatHoldsCover(extension);
    command.carriesCover = cover;
    Clause streams;
    if (cover) {
        for (const std::string& word : CoverStreamWords()) streams.Add(word);
    } else {
        streams.Add("-vn");
    }
    Clause inputStart;
    if (cover) std::swap(inputStart, start);
    std::vector<std::string> tagWords = TagWords(extension);
    if (track) {
        // The track's own tags in place of the album file's (and its sheet):
        // the two mappings of the source's tags give way to the track's words.
        tagWords.erase(tagWords.begin(), tagWords.begin() + 4);
        const std::vector<std::string> own = TrackTagWords(task, !request.tagFilePath.empty());
        tagWords.insert(tagWords.end(), own.begin(), own.end());
    }
    Clause tags;
    for (const std::string& word : tagWords) tags.Add(word);
    Clause tagInput;  // the track's metadata file, the second input
    if (track && !request.tagFilePath.empty()) {
        tagInput.text = " -f ffmetadata -i \"" + request.tagFilePath + "\"";
        tagInput.words = {"-f", "ffmetadata", "-i", EncoderPathArgument(request.tagFilePath)};
    }

    command.program = EncoderProgram();
    command.text = "\"" + command.program + "\"" + inputStart.text + " -i \"" + task.sourcePath +
                   "\"" + tagInput.text + streams.text + " " + audio.text + "  " + start.text +
                   "  " + length.text + "  " + volume.text + tags.text + " \"" +
                   command.encoderOutputPath + "\"";

    command.args = {request.ownOutput ? "-y" : "-n"};
    command.args.insert(command.args.end(), inputStart.words.begin(), inputStart.words.end());
    command.args.push_back("-i");
    command.args.push_back(EncoderPathArgument(task.sourcePath));
    command.args.insert(command.args.end(), tagInput.words.begin(), tagInput.words.end());
    for (const Clause* clause :
         std::initializer_list<const Clause*>{&streams, &audio, &start, &length, &volume, &tags}) {
        command.args.insert(command.args.end(), clause->words.begin(), clause->words.end());
    }
    command.args.push_back(EncoderPathArgument(command.encoderOutputPath));
    return command;
}

void InsertOutputWords(EncoderCommand& command, const std::vector<std::string>& words) {
    if (command.args.empty() || words.empty()) return;
    command.args.insert(command.args.end() - 1, words.begin(), words.end());
    std::string text;
    for (const std::string& word : words) {
        // Logged readably: a word with blanks in double quotes.
        text += word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
        text += ' ';
    }
    const std::size_t outputAt = command.text.rfind(" \"");
    if (outputAt != std::string::npos) command.text.insert(outputAt + 1, text);
}

}  // namespace engine
