#pragma once

// The parts of the encoder's command that depend on the output format beyond
// its codec: which streams go in (audio and, where the format holds one, the
// source's cover picture), which tags go with them, and how a WMA file is
// packed.

#include <string>
#include <vector>

namespace engine {

// True for the output extensions (lower case, as the encoder writes them) whose
// format keeps a cover picture: "mp3" (ID3v2 APIC), "m4a" (MP4 covr), "flac"
// (PICTURE block). The installed encoder (ffmpeg 5.1) cannot write a picture
// into Ogg (Vorbis or Opus), so "ogg", "oga" and "opus" are not among them.
bool FormatHoldsCover(const std::string& extension);

// The words that choose the streams of the output when a cover picture is
// carried: the first audio stream, every video stream that is an attached
// picture (never a real video: "-map -0:V?" takes those back out), copied
// byte for byte and marked as the cover.
std::vector<std::string> CoverStreamWords();

// The words that carry the source's tags: the container's tags first, then
// the first audio stream's tags (Vorbis comments of Ogg and Opus, Matroska
// track tags) for every key the container lacked, with the container's own
// bookkeeping removed; MP3 outputs are written with ID3v2.4 (UTF-8 text).
std::vector<std::string> TagWords(const std::string& extension);

// The highest average bitrate (kbit/s) libvorbis takes for two channels at
// `sampleRate`; it refuses to start above it. 0: no limit below 380.
int VorbisBitrateLimit(int sampleRate);

// The ASF packet size that fits whole WMA frames of `bitrateKbps` at
// `sampleRate`; 0 when the values are out of the encoder's range.
int WmaPacketSize(int sampleRate, int bitrateKbps, bool version1);

}  // namespace engine
