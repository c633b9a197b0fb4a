#include "converter/engine/encoder/output_clauses.h"

#include <algorithm>
#include <cstdint>

namespace engine {

bool FormatHoldsCover(const std::string& extension) {
    return extension == "mp3" || extension == "m4a" || extension == "flac";
}

std::vector<std::string> CoverStreamWords() {
    // "0:v?" takes every video stream, "-0:V?" gives back the ones that are not
    // attached pictures, so a film's picture track is never encoded. "?" keeps
    // a source without audio or without a picture from failing here: without
    // audio the encoder reports an output without streams, as with "-vn".
    // The picture is copied, not encoded: it keeps its size and bytes.
    return {"-map",  "0:a:0?", "-map", "0:v?",           "-map",
            "-0:V?", "-c:v",   "copy", "-disposition:v", "attached_pic"};
}

std::vector<std::string> TagWords(const std::string& extension) {
    // The encoder copies the container's tags by default, not the audio
    // stream's, where Ogg, Opus and some Matroska files keep theirs. A second
    // mapping into the same place adds the stream's tags without replacing
    // the container's. The stream also brings its bookkeeping (handler name,
    // vendor, language, Matroska's DURATION) and an MP4 container its brands;
    // an empty value removes such a key, so no output shows them as tags.
    std::vector<std::string> words = {"-map_metadata", "0", "-map_metadata", "0:s:a:0"};
    for (const char* key : {"major_brand", "minor_version", "compatible_brands", "handler_name",
                            "vendor_id", "language", "duration"}) {
        words.push_back("-metadata");
        words.push_back(std::string(key) + "=");
    }
    if (extension == "mp3") {
        words.push_back("-id3v2_version");
        words.push_back("4");
    }
    return words;
}

int VorbisBitrateLimit(int sampleRate) {
    // Measured with the installed libvorbis (stereo): above these the encoder
    // reports "encoder setup failed" and writes nothing.
    if (sampleRate <= 8000) return 84;
    if (sampleRate <= 11025) return 100;
    if (sampleRate <= 16000) return 200;
    if (sampleRate <= 22050) return 180;
    return 0;
}

int WmaPacketSize(int sampleRate, int bitrateKbps, bool version1) {
    // The ASF writer puts whole WMA frames into packets of a fixed size (3200
    // bytes unless told) and pads what is left: frames of 1114 bytes (192
    // kbit/s at 44.1 kHz) fill 2228 bytes of a packet, so the file came out
    // at 276 kbit/s. A packet sized to hold k frames exactly wastes nothing.
    // Sizes measured with the installed encoder: each frame is
    // bitrate x frame length / (8 x sample rate) bytes and carries a 17-byte
    // payload header; each packet has a 12-byte header.
    if (sampleRate <= 0 || sampleRate > 48000 || bitrateKbps <= 0) return 0;
    int64_t frameLength = 2048;
    if (sampleRate <= 16000) {
        frameLength = 512;
    } else if (sampleRate <= 22050 || (version1 && sampleRate <= 32000)) {
        frameLength = 1024;
    }
    const int64_t frameBytes =
        int64_t{bitrateKbps} * 1000 * frameLength / (int64_t{sampleRate} * 8);
    constexpr int64_t kPacketHeader = 12, kPayloadHeader = 17, kUsualPacket = 3200;
    const int64_t slot = frameBytes + kPayloadHeader;
    const int64_t frames = std::max<int64_t>(1, (kUsualPacket - kPacketHeader) / slot);
    const int64_t size = kPacketHeader + frames * slot;
    // The writer takes packets of 100 to 65536 bytes.
    if (frameBytes <= 0 || size < 100 || size > 65536) return 0;
    return static_cast<int>(size);
}

}  // namespace engine
