#include "converter/preview/player_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "converter/engine/text/ascii_text.h"

namespace preview {
namespace {

// The text after the first `skip` characters of the line (counted from its
// start, not from where the key was found); empty when the line is shorter.
std::string ValueAfter(std::string_view line, std::size_t skip) {
    return skip < line.size() ? std::string(line.substr(skip)) : std::string();
}

// A whole number at the start of `text` (blanks and a sign allowed, a fraction
// dropped); false when there are no digits.
bool ReadWhole(const std::string& text, long long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    long long read = std::strtoll(begin, &end, 10);
    if (end == begin) return false;
    value = read;
    return true;
}

bool ReadFloat(const std::string& text, float& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    float read = std::strtof(begin, &end);
    // "nan" and "inf" are no values the preview can show.
    if (end == begin || !std::isfinite(read)) return false;
    value = read;
    return true;
}

int32_t ClampSeconds(long long value) {
    if (value >= kLargestSeconds) return kLargestSeconds;
    return static_cast<int32_t>(value);
}

void ReadInt(const std::string& text, int32_t& into) {
    long long value = 0;
    if (!ReadWhole(text, value)) return;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    into = static_cast<int32_t>(value);
}

bool Has(std::string_view line, std::string_view key) {
    return line.find(key) != std::string_view::npos;
}

// The identification lines read while the player starts, first match wins.
bool ReadIdentification(std::string_view line, PlayerMediaInfo& info) {
    if (Has(line, "Cache fill:")) {
        float fill = 0.0f;
        // A percentage: more than 100 is full, less than 0 (damaged output) empty.
        if (ReadFloat(ValueAfter(line, 12), fill)) info.cacheFill = std::clamp(fill, 0.0f, 100.0f);
        return true;
    }
    if (Has(line, "Video: no video")) {
        info.hasVideo = false;
        return true;
    }
    struct TextKey {
        const char* key;
        std::size_t skip;
        std::string PlayerMediaInfo::*field;
    };
    static const TextKey kTextKeys[] = {
        {"ID_CLIP_INFO_name", 18, &PlayerMediaInfo::clipName},
        {"ID_CLIP_INFO_author", 20, &PlayerMediaInfo::clipAuthor},
        {"ID_CLIP_INFO_copyright", 23, &PlayerMediaInfo::clipCopyright},
        {" Title:", 8, &PlayerMediaInfo::title},
        {" name:", 7, &PlayerMediaInfo::title},
        {" Artist:", 9, &PlayerMediaInfo::artist},
        {" author:", 9, &PlayerMediaInfo::artist},
        {" Album:", 8, &PlayerMediaInfo::album},
        {" Genre:", 8, &PlayerMediaInfo::genre},
    };
    for (const TextKey& key : kTextKeys) {
        if (Has(line, key.key)) {
            info.*key.field = ValueAfter(line, key.skip);
            return true;
        }
    }
    if (Has(line, "ID_LENGTH")) {
        long long value = 0;
        // A negative length, like a negative position, is no length at all.
        if (ReadWhole(ValueAfter(line, 10), value) && value >= 0) info.length = ClampSeconds(value);
        return true;
    }
    struct NumberKey {
        const char* key;
        std::size_t skip;
        int32_t PlayerMediaInfo::*field;
    };
    if (Has(line, "ID_AUDIO_CODEC")) {
        info.audioCodec = ValueAfter(line, 15);
        return true;
    }
    if (Has(line, "ID_AUDIO_FORMAT")) {
        info.audioFormat = ValueAfter(line, 16);
        return true;
    }
    static const NumberKey kAudioNumbers[] = {
        {"ID_AUDIO_BITRATE", 17, &PlayerMediaInfo::audioBitrate},
        {"ID_AUDIO_RATE", 14, &PlayerMediaInfo::audioRate},
        {"ID_AUDIO_NCH", 13, &PlayerMediaInfo::audioChannels},
    };
    for (const NumberKey& key : kAudioNumbers) {
        if (Has(line, key.key)) {
            ReadInt(ValueAfter(line, key.skip), info.*key.field);
            return true;
        }
    }
    if (Has(line, "ID_VIDEO_CODEC")) {
        info.videoCodec = ValueAfter(line, 15);
        return true;
    }
    if (Has(line, "ID_VIDEO_BITRATE")) {
        ReadInt(ValueAfter(line, 17), info.videoBitrate);
        return true;
    }
    if (Has(line, "ID_VIDEO_FPS")) {
        ReadFloat(ValueAfter(line, 13), info.videoFrameRate);
        return true;
    }
    if (Has(line, "ID_VIDEO_WIDTH")) {
        ReadInt(ValueAfter(line, 15), info.videoWidth);
        return true;
    }
    if (Has(line, "ID_VIDEO_HEIGHT")) {
        ReadInt(ValueAfter(line, 16), info.videoHeight);
        return true;
    }
    return false;
}

}  // namespace

OutputEvent ParseOutputLine(std::string_view line, PlayerState state, PlayerMediaInfo& info) {
    if (Has(line, "ANS_TIME_POSITION")) {
        long long value = 0;
        if (ReadWhole(ValueAfter(line, 18), value) && value >= 0) {
            info.position = ClampSeconds(value);
        }
        return OutputEvent::None;
    }
    if (state != PlayerState::Launching) return OutputEvent::None;
    if (ReadIdentification(line, info)) return OutputEvent::None;
    // An audio-only file never opens a video output: its start is the
    // "Starting playback" line. A video file has begun once its output opened.
    const bool started = info.hasVideo ? line.substr(0, 5) == "VO: [" : Has(line, "Starting");
    if (started) return OutputEvent::StartMarker;
    // Only the player's own status lines end a run: a file named "Exiting
    // song.wav" is named in other lines ("Playing Exiting song.wav.").
    if (line.starts_with("Exiting...") || line.starts_with("MPlayer interrupted")) {
        return OutputEvent::ExitMarker;
    }
    return OutputEvent::None;
}

std::size_t OutputLineSplitter::Room() const {
    return m_pending.size() >= kLookAhead ? 0 : kLookAhead - m_pending.size();
}

void OutputLineSplitter::Append(const char* bytes, std::size_t count) {
    m_pending.append(bytes, count);
}

std::string OutputLineSplitter::TakeLine() {
    const std::size_t window = m_pending.size() < kLookAhead ? m_pending.size() : kLookAhead;
    std::size_t end = 0;
    while (end < window && m_pending[end] != '\r' && m_pending[end] != '\n') ++end;
    std::string line = m_pending.substr(0, end);
    // The terminator is consumed; a line cut at the look-ahead continues next time.
    m_pending.erase(0, end < window ? end + 1 : end);
    line.resize(engine::TrimTrailingBlanks(line).size());
    return line;
}

}  // namespace preview
