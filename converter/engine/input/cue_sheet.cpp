#include "converter/engine/input/cue_sheet.h"

#include <algorithm>

#include "converter/engine/text/ascii_text.h"
#include "converter/engine/text/utf8_text.h"

namespace engine {
namespace {

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

// The first word of `text` (upper-cased) and what follows it.
std::pair<std::string, std::string_view> SplitWord(std::string_view text) {
    text = TrimBlanks(text);
    std::size_t end = 0;
    while (end < text.size() && !IsAsciiBlank(text[end])) ++end;
    return {ToUpperAscii(text.substr(0, end)), TrimBlanks(text.substr(end))};
}

// A value: the text between double quotes when it starts with one, else its
// first word (FILE name TYPE) or the whole rest.
std::string Value(std::string_view rest, bool firstWordOnly = false) {
    rest = TrimBlanks(rest);
    if (rest.starts_with('"')) {
        const std::size_t close = rest.find('"', 1);
        return std::string(
            rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    if (!firstWordOnly) return std::string(rest);
    // FILE name WAVE: the type is the last word; a name with blanks keeps them.
    const std::size_t blank = rest.find_last_of(" \t");
    return std::string(blank == std::string_view::npos ? rest : TrimBlanks(rest.substr(0, blank)));
}

// A small whole number (a track or index number); -1 for anything else, so a
// huge or broken one never overflows.
int SmallNumber(std::string_view text) {
    if (text.empty() || text.size() > 3) return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A whole number past kMaxCueTracks: digits only, more than three of them
// after its leading zeros.
bool IsLargeNumber(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    return text.size() > 3;
}

}  // namespace

std::string CueTextAsUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

int64_t ParseCueTime(std::string_view text) {
    text = TrimBlanks(text);
    int64_t parts[3] = {0, 0, 0};
    int part = 0;
    bool digits = false;
    for (const char c : text) {
        if (c == ':') {
            if (!digits || ++part > 2) return -1;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + (c - '0');
            if (parts[part] > 1000000) return -1;
            digits = true;
        } else {
            return -1;
        }
    }
    if (part != 2 || !digits || parts[1] > 59 || parts[2] > 74) return -1;
    const int64_t frames = (parts[0] * 60 + parts[1]) * 75 + parts[2];
    // Rounded to the microsecond: a frame is 13 333.3 us.
    return (frames * 1000000 + 37) / 75;
}

CueSheet ParseCueSheet(std::string_view utf8Text, std::optional<CueRefusal>* refusal) {
    CueSheet sheet;
    auto fail = [&](CueRefusal why) {
        if (refusal) *refusal = std::move(why);
        return CueSheet{};
    };
    std::string currentFile;
    // `track` takes TITLE and PERFORMER until the next FILE line; `indexTrack`
    // takes INDEX across it too: a sheet with gaps appended puts a track's
    // INDEX 00 at the end of the file before and its INDEX 01 under the next
    // FILE line, with no TRACK line in between.
    CueTrack* track = nullptr;
    CueTrack* indexTrack = nullptr;
    std::size_t lineNumber = 0;
    while (!utf8Text.empty()) {
        ++lineNumber;
        const std::size_t end = utf8Text.find_first_of("\r\n");
        const std::string_view line = utf8Text.substr(0, end);
        utf8Text.remove_prefix(end == std::string_view::npos ? utf8Text.size() : end + 1);
        auto [command, rest] = SplitWord(line);
        if (command == "FILE") {
            currentFile = Value(rest, true);
            sheet.files.push_back(currentFile);
            track = nullptr;
        } else if (command == "TRACK") {
            const auto [numberText, type] = SplitWord(rest);
            CueTrack next;
            next.number = SmallNumber(numberText);
            next.file = currentFile;
            if (currentFile.empty()) {
                return fail({.reason = CueRefusal::Reason::kTrackBeforeFile, .line = lineNumber});
            }
            // Number 0 would stand for a whole file further on: no cut, no track tags.
            const std::string_view asWritten = TrimBlanks(rest).substr(0, numberText.size());
            if (next.number < 1 || sheet.tracks.size() >= kMaxCueTracks) {
                const bool tooMany =
                    sheet.tracks.size() >= kMaxCueTracks || IsLargeNumber(numberText);
                return fail({.reason = tooMany ? CueRefusal::Reason::kTooManyTracks
                                               : CueRefusal::Reason::kBadTrackNumber,
                             .line = lineNumber,
                             .text = std::string(asWritten)});
            }
            sheet.tracks.push_back(next);
            track = &sheet.tracks.back();
            indexTrack = track;
        } else if (command == "TITLE") {
            (track ? track->title : sheet.title) = Value(rest);
        } else if (command == "PERFORMER") {
            (track ? track->performer : sheet.performer) = Value(rest);
        } else if (command == "INDEX" && indexTrack) {
            const auto [index, time] = SplitWord(rest);
            if (SmallNumber(index) == 1) {
                // The track plays from the file its INDEX 01 stands under.
                if (indexTrack->startUs < 0) indexTrack->file = currentFile;
                indexTrack->startUs = ParseCueTime(time);
                if (indexTrack->startUs < 0) {
                    return fail({.reason = CueRefusal::Reason::kBadIndexTime,
                                 .line = lineNumber,
                                 .text = std::string(TrimBlanks(time))});
                }
            }
        } else if (command == "REM") {
            const auto [key, value] = SplitWord(rest);
            if (key == "DATE") sheet.date = Value(value);
            if (key == "GENRE") sheet.genre = Value(value);
        }
    }
    // A track without INDEX 01 has no start: it cannot be cut out.
    std::erase_if(sheet.tracks, [](const CueTrack& t) { return t.startUs < 0; });
    if (sheet.tracks.empty()) return fail({.reason = CueRefusal::Reason::kNoTrackWithStart});
    for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
        CueTrack& t = sheet.tracks[i];
        if (t.performer.empty()) t.performer = sheet.performer;
        if (i > 0 && sheet.tracks[i - 1].file == t.file &&
            sheet.tracks[i - 1].startUs >= t.startUs) {
            return fail({.reason = CueRefusal::Reason::kTrackNotAfterPrevious, .track = t.number});
        }
    }
    return sheet;
}

}  // namespace engine
