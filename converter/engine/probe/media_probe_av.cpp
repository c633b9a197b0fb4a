#include "converter/engine/probe/media_probe_av.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>

#include "converter/engine/probe/probe_input.h"
#include "converter/engine/probe/tag_names.h"
#include "platform/regular_file.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// The library's messages would land on the terminal of whoever started us; the
// probe's verdict comes from return codes, not from them.
void NoLog(void*, int, const char*, va_list) {}

void SilenceLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_log_set_callback(NoLog);
    });
}

// Asked by the library between its reads: non-zero ends what it is doing.
struct Interruption {
    const std::stop_token* stop;
    Clock::time_point deadline;
    bool byStop = false;
    bool byDeadline = false;
};

int Interrupt(void* opaque) {
    auto* state = static_cast<Interruption*>(opaque);
    if (state->stop->stop_requested()) state->byStop = true;
    if (Clock::now() >= state->deadline) state->byDeadline = true;
    return state->byStop || state->byDeadline;
}

// Closes the input however the probe ends.
struct InputCloser {
    AVFormatContext*& context;
    ~InputCloser() { avformat_close_input(&context); }
};

// The verdict for a file the library would not open, as the encoder gives it:
// a missing file; a format it does not know ("Invalid data found ...") or a
// damaged file its name made it guess (": Invalid argument"). Anything else
// (no permission, an input/output error) the encoder reports in words the probe
// does not take as a verdict.
ProbeVerdict OpenFailureVerdict(int error) {
    if (error == AVERROR(ENOENT)) return ProbeVerdict::kNoSuchFile;
    if (error == AVERROR_INVALIDDATA || error == AVERROR(EINVAL)) {
        return ProbeVerdict::kUnknownFormat;
    }
    return ProbeVerdict::kNoAnswer;
}

bool StartsLikeWav(const std::string& path) {
    const std::optional<std::string> head = platform::ReadRegularFileStart(path, 12);
    if (!head || head->size() != 12) return false;
    const std::string_view text(*head);
    return (text.starts_with("RIFF") || text.starts_with("RF64")) && text.substr(8) == "WAVE";
}

// The verdict for a file the probe could not open itself: a missing file as
// the encoder says it, a pipe, device or folder turned away unread.
ProbeVerdict InputFailureVerdict(int error) {
    if (error == AVERROR(ENOENT)) return ProbeVerdict::kNoSuchFile;
    if (error == AVERROR(EINVAL)) return ProbeVerdict::kNotRegularFile;
    return ProbeVerdict::kNoAnswer;
}

// True when the file has streams and the library made out none of them (a
// codec, and for sound its rate and channels, for pictures their size): the
// encoder then says "Could not find codec parameters" for each, and nothing
// in the file can be converted.
bool NoStreamMadeOut(const AVFormatContext* input) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* codec = input->streams[i]->codecpar;
        if (codec->codec_id == AV_CODEC_ID_NONE) continue;
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO &&
            (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)) {
            continue;
        }
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO && (codec->width <= 0 || codec->height <= 0)) {
            continue;
        }
        return false;
    }
    return input->nb_streams > 0;
}

// A place's tags as the library holds them, in its order.
RawTags RawTagsOf(const AVDictionary* tags) {
    RawTags raw;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        raw.emplace_back(entry->key, entry->value);
    }
    return raw;
}

// The container's tags and those of the audio stream the library finds best
// (Vorbis comments of OGG and Opus live there).
MediaTags ReadTags(const AVFormatContext* input) {
    const int audio = av_find_best_stream(const_cast<AVFormatContext*>(input), AVMEDIA_TYPE_AUDIO,
                                          -1, -1, nullptr, 0);
    return KeptTags(RawTagsOf(input->metadata),
                    audio >= 0 ? RawTagsOf(input->streams[audio]->metadata) : RawTags());
}

}  // namespace

std::string LengthText(long long microseconds) {
    // The encoder adds half a hundredth, prints hundredths, and the report
    // scanner keeps the whole seconds.
    const int64_t rounded = microseconds + (microseconds <= INT64_MAX - 5000 ? 5000 : 0);
    int64_t seconds = rounded / AV_TIME_BASE;
    int64_t minutes = seconds / 60;
    seconds %= 60;
    const int64_t hours = minutes / 60;
    minutes %= 60;
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes,
                  seconds);
    // The scanner reads nine characters after "Duration:", the blank included.
    return std::string(text).substr(0, 8);
}

ProbeOutcome ProbeMediaInProcess(const std::string& path, const std::stop_token& stop,
                                 int timeoutMs) {
    SilenceLibraryOnce();
    ProbeOutcome outcome;
    Interruption interruption{&stop, Clock::now() + std::chrono::milliseconds(timeoutMs)};
    const auto interrupted = [&] {
        outcome.verdict = interruption.byStop ? ProbeVerdict::kStopped : ProbeVerdict::kTimedOut;
        return outcome;
    };

    // The library reads the file through this, never by its name: only a
    // regular file is opened (without waiting), and a file that holds nothing
    // it can use (50 GB of zeros named x.mp3) ends after a bounded read.
    ProbeInput file(path, kProbeReadBudgetBytes,
                    [&interruption] { return Interrupt(&interruption) != 0; });
    if (file.Context() == nullptr) {
        outcome.verdict = InputFailureVerdict(file.OpenError());
        return outcome;
    }
    AVFormatContext* input = avformat_alloc_context();
    if (input == nullptr) return outcome;
    input->pb = file.Context();
    input->interrupt_callback = {Interrupt, &interruption};
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "probesize", kProbeReadLimitBytes, 0);
    av_dict_set_int(&options, "analyzeduration", kProbeAnalyzeLimitUs, 0);
    // As the encoder does for MPEG-TS, so both see the same programs.
    av_dict_set(&options, "scan_all_pmts", "1", 0);
    // A playlist or a concat list inside a local file must not reach the network.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // In a WAV file the library guesses the codec of PCM data again from up to
    // a megabyte of packets (it might be a digital stream in disguise): twenty
    // times the cost of the rest of the probe. The length comes from the header
    // either way, so the first packet is enough.
    if (StartsLikeWav(path)) av_dict_set_int(&options, "max_probe_packets", 1, 0);
    // The name is only for guessing the format by its extension; "file:" keeps
    // a name with a colon (http:x.wav) a plain file name.
    const int opened = avformat_open_input(&input, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {  // the library has freed the context
        if (interruption.byStop || interruption.byDeadline) return interrupted();
        outcome.verdict = OpenFailureVerdict(opened);
        return outcome;
    }
    InputCloser closer{input};
    const int found = avformat_find_stream_info(input, nullptr);
    if (interruption.byStop || interruption.byDeadline) return interrupted();
    // Only a failure of the whole reading, or streams none of which could be
    // made out, reject the file, as the encoder's own "could not find codec
    // parameters" does. A stream it merely could not make out beside usable
    // ones (a text note attached to a Matroska file) leaves the file usable.
    if (found < 0 || NoStreamMadeOut(input)) {
        outcome.verdict = ProbeVerdict::kNoCodecParameters;
        return outcome;
    }
    if (input->duration == AV_NOPTS_VALUE) {
        outcome.verdict = ProbeVerdict::kLengthUnknown;
        outcome.length = kUnknownLengthStandIn;
    } else {
        outcome.verdict = ProbeVerdict::kLength;
        outcome.length = LengthText(input->duration);
    }
    outcome.tags = ReadTags(input);
    outcome.chapters = static_cast<int>(input->nb_chapters);
    return outcome;
}

}  // namespace engine

extern "C" void QuillonProbeMediaInProcess(const std::string& path, const std::stop_token& stop,
                                           int timeoutMs, engine::ProbeOutcome* outcome) {
    *outcome = engine::ProbeMediaInProcess(path, stop, timeoutMs);
}
