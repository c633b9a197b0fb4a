#include "presetlib/profile_reader.h"

#include <algorithm>
#include <cstring>

#include "presetlib/record_fields.h"
#include "presetlib/record_text.h"
#include "scribe/scribe.h"
#include "xml/xml_parse.h"

namespace presetlib {

namespace {

// Reads the values of one profile document, each through a scratch text that
// starts empty, so a missing element leaves its field empty or 0. Values are
// looked up below a found element only: with a none parent the reader would
// search the whole document and take a root element of the value's name.
class ProfileValues {
public:
    explicit ProfileValues(const XMLParse& reader) : reader_(reader) {}

    std::string Text(const char* name, XMLNode parent) const {
        std::string text;
        if (parent) reader_.GetNodeText(name, parent, text);
        return text;
    }

    int32_t Number(const char* name, XMLNode parent) const {
        return ParseDecimal(Text(name, parent));
    }

    // A number that must lie within 0 and `high`: one outside is brought to
    // the nearest end, and the log says so, naming the file.
    int32_t NumberWithin(const char* name, XMLNode parent, int32_t high, const char* unit,
                         const std::string& path) const {
        const std::string text = Text(name, parent);
        const int32_t value = ParseDecimal(text);
        const int32_t kept = std::clamp(value, int32_t{0}, high);
        if (kept != value) {
            const std::string line = "Profile \"" + path + "\": " + name + " " +
                                     DecimalAsWritten(text) + " " + unit +
                                     " is out of range (0 to " + std::to_string(high) + "); " +
                                     std::to_string(kept) + " is used";
            WriteLogLine(line.c_str());
        }
        return kept;
    }

    std::string NameAttribute(XMLNode node) const {
        std::string text;
        reader_.GetNameAttribute(node, text);
        return text;
    }

    // Entries of `container` beyond the record's room are left out.
    int EntryCount(const char* element, XMLNode container) const {
        return std::min(reader_.CountNodes(element, container), kMaxCodecEntries);
    }

    XMLNode Entry(XMLNode container, const char* element, int index) const {
        return reader_.SelectNode(container, element, index);
    }

private:
    const XMLParse& reader_;
};

// The element names of one kind of codec entry.
struct CodecElements {
    const char* entry;         // "VideoCC", "AudioCC"
    const char* codec;         // "Ovc", "Oac"
    const char* encoderParam;  // "VEncoderParam", "AEncoderParam"
    const char* filterParam;   // "VFilterParam", "AFilterParam"
};

// Fills `slots` from the entries of `container`, the codec text into the
// entry's `codec` field (ovc or oac); returns how many it filled.
template <typename Entry, size_t N>
int ReadCodecEntries(const ProfileValues& values, XMLNode container, const CodecElements& names,
                     char (Entry::*codec)[N], Entry (&slots)[kMaxCodecEntries]) {
    const int count = values.EntryCount(names.entry, container);
    for (int i = 0; i < count; ++i) {
        const XMLNode entry = values.Entry(container, names.entry, i);
        Entry& slot = slots[i];
        SetFieldText(slot.name, values.NameAttribute(entry));
        SetFieldText(slot.*codec, values.Text(names.codec, entry));
        SetFieldText(slot.encoderParam, values.Text(names.encoderParam, entry));
        SetFieldText(slot.filterParam, values.Text(names.filterParam, entry));
    }
    return count;
}

}  // namespace

bool ReadProfileFile(int slot, const std::string& path, ProfileBlock* block) {
    return ReadProfileRecord(path, block->records[slot]);
}

bool ReadProfileRecord(const std::string& path, ProfileRecord& record) {
    std::memset(&record, 0, sizeof record);

    XMLParse reader;
    if (!reader.LoadDocument(path)) return false;
    const ProfileValues values(reader);

    // A file with another root element is no profile: it would show as a
    // blank group with a blank entry.
    const XMLNode root = reader.SelectNode(XMLNode(), "Profile", 0);
    if (!root) return false;
    const XMLNode defaults = reader.SelectNode(root, "Default", 0);

    SetFieldText(record.name, values.Text("name", root));
    SetFieldText(record.group, values.Text("Group", root));
    record.programId = values.Number("ProgramID", root);
    SetFieldText(record.profileIcon, values.Text("ProfileIcon", root));
    SetFieldText(record.groupIcon, values.Text("GroupIcon", root));

    record.videoCodecCount = ReadCodecEntries(values, reader.SelectNode(root, "VideoCodes", 0),
                                              {"VideoCC", "Ovc", "VEncoderParam", "VFilterParam"},
                                              &VideoCodecEntry::ovc, record.videoCodecs);
    record.audioCodecCount = ReadCodecEntries(values, reader.SelectNode(root, "AudioCodes", 0),
                                              {"AudioCC", "Oac", "AEncoderParam", "AFilterParam"},
                                              &AudioCodecEntry::oac, record.audioCodecs);

    SetFieldText(record.resolution, values.Text("Resolution", root));
    SetFieldText(record.frameRate, values.Text("FrameRate", root));
    SetFieldText(record.videoBitrate, values.Text("VideoBitrate", root));
    SetFieldText(record.audioBitrateChoices, values.Text("AudioBitrate", root));
    SetFieldText(record.sampleRateChoices, values.Text("SampleRate", root));
    SetFieldText(record.channelChoices, values.Text("Channel", root));
    SetFieldText(record.mediaType, values.Text("MediaType", root));

    record.volume = values.NumberWithin("Volume", defaults, kMaxVolume, "%", path);
    record.audioBitrate =
        values.NumberWithin("AudioBitrate", defaults, kMaxAudioBitrate, "kbit/s", path);
    record.sampleRate = values.Number("SampleRate", defaults);
    record.channels = values.Number("Channels", defaults);
    SetFieldText(record.audioCodec, values.Text("AudioCodes", defaults));
    SetFieldText(record.oac, values.Text("Oac", defaults));
    SetFieldText(record.ovc, values.Text("Ovc", defaults));
    SetFieldText(record.format, values.Text("Format", defaults));
    record.disableMultithread = values.Number("DisableMultithread", defaults);
    return true;
}

}  // namespace presetlib
