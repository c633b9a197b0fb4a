#pragma once

// What the player's output tells us: the recognised lines of its identification
// and answers, read into a media record, and the markers that start or end a run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace preview {

enum class PlayerState { Stopped, Launching, Playing };

// What a run learned about its media; every field has its start value after
// construction and at the start of every run.
struct PlayerMediaInfo {
    int32_t position = 0;  // seconds, from the answers to "get_time_pos"
    int32_t length = 0;    // seconds
    float cacheFill = 0.0f;
    bool hasVideo = true;
    std::string clipName = "-";
    std::string clipAuthor = "-";
    std::string clipCopyright = "-";
    std::string title = "-";
    std::string artist = "-";
    std::string album = "-";
    std::string genre = "-";
    std::string audioCodec;
    std::string audioFormat;
    int32_t audioBitrate = 0;
    int32_t audioRate = 0;
    int32_t audioChannels = 0;
    std::string videoCodec;
    int32_t videoBitrate = 0;
    float videoFrameRate = 0.0f;
    int32_t videoWidth = 320;
    int32_t videoHeight = 240;
};

// 99:59:59, the largest time the preview shows.
constexpr int32_t kLargestSeconds = 359999;

// What a line means for the run, besides the values it filled in.
enum class OutputEvent {
    None,
    StartMarker,  // playback has begun (only while launching)
    ExitMarker,   // the player gives up or quits (only while launching)
};

// Reads one output line (trailing blanks already removed) in the given state.
OutputEvent ParseOutputLine(std::string_view line, PlayerState state, PlayerMediaInfo& info);

// Cuts the player's output into lines the way the preview reads it: at most 80
// bytes are looked at for one line, which ends at a carriage return or line feed
// (not kept), or with the bytes that had arrived. Text after the line stays for
// the next one. Trailing blanks are removed, leading ones kept.
class OutputLineSplitter {
public:
    static constexpr std::size_t kLookAhead = 80;

    // Room for more bytes before the next line is taken (0..kLookAhead).
    std::size_t Room() const;
    void Append(const char* bytes, std::size_t count);
    bool HasBytes() const { return !m_pending.empty(); }
    // The next line from what has arrived; empty when it is an empty line.
    std::string TakeLine();
    void Clear() { m_pending.clear(); }

private:
    std::string m_pending;
};

}  // namespace preview
