/*
 * Checks the audio values typed on the command line against what a profile record offers, and
 * writes the accepted ones into the record. ApplyAudioChoices runs one helper per value. The
 * sample rate, channels and bitrate are matched against the profile's comma-separated choice
 * lists, the codec against the record's codec entries, and the volume against a fixed percentage
 * list. Each helper returns an empty string on success or a message built by NotOffered, and the
 * first non-empty message in option order becomes the result.
 */
#include "converter/core/audio_choices.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "converter/engine/text/ascii_text.h"
#include "presetlib/record_text.h"

namespace core {
namespace {

// The user's value: digits only (a trailing '%' allowed for percentages).
std::optional<long> PlainNumber(std::string text, bool allowPercent) {
    // The percent sign is dropped before the digit check, so "150%" and "150" both read as 150; a
    // sign, a blank or any other character gives no number.
    if (allowPercent && !text.empty() && text.back() == '%') text.pop_back();
    // More than nine digits is refused, so every accepted value stays below a billion and fits
    // both long and int32_t.
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text) {
        if (!engine::IsAsciiDigit(c)) return std::nullopt;
    }
    return std::strtol(text.c_str(), nullptr, 10);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

std::string NotOffered(const std::string& option, const std::string& value,
                       const std::vector<std::string>& choices, const ProfileRecord& profile) {
    // With choices this gives, for example, '--bitrate 100 is not offered by profile "X"; choose
    // one of: 128, 192'.
    std::string message = "--" + option + " " + value + " is not offered by profile \"" +
                          FieldText(profile.name) + "\"; ";
    if (choices.empty()) return message + "it offers no choices for it";
    return message + "choose one of: " + Joined(choices);
}

// Picks the choice whose value equals the typed number and stores that value.
std::string ApplyNumberChoice(const std::string& option, const std::optional<std::string>& typed,
                              const char* choiceList, int32_t& field,
                              const ProfileRecord& profile) {
    if (!typed) return "";
    const std::vector<std::string> choices = SplitChoiceList(choiceList);
    if (auto wanted = PlainNumber(*typed, false)) {
        for (const auto& choice : choices) {
            if (engine::LeadingDecimal(choice) == *wanted) {
                // The typed number itself is stored, not the text of the matching entry; a value
                // that is not plain digits skips the search and is refused with the list.
                field = static_cast<int32_t>(*wanted);
                return "";
            }
        }
    }
    return NotOffered(option, *typed, choices, profile);
}

std::string ApplyCodec(const std::optional<std::string>& typed, ProfileRecord& profile) {
    if (!typed) return "";
    // The record's count is clamped so that a damaged count never reads past the codec array or
    // goes negative.
    const int count = std::clamp(profile.audioCodecCount, 0, kMaxCodecEntries);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(FieldText(profile.audioCodecs[i].name));

    auto store = [&profile](const std::string& name) {
        SetFieldText(profile.audioCodec, name);
        return std::string();
    };
    // An exact match wins over a case-insensitive one, and either way the profile's own spelling
    // is stored.
    for (const auto& name : names) {
        if (name == *typed) return store(name);
    }
    for (const auto& name : names) {
        if (engine::EqualsIgnoringCase(name, *typed)) return store(name);
    }
    return NotOffered("codec", *typed, names, profile);
}

std::string ApplyVolume(const std::optional<std::string>& typed, ProfileRecord& profile) {
    if (!typed) return "";
    const auto& volumes = VolumeChoices();
    if (auto wanted = PlainNumber(*typed, true)) {
        if (std::find(volumes.begin(), volumes.end(), *wanted) != volumes.end()) {
            profile.volume = static_cast<int32_t>(*wanted);
            return "";
        }
    }
    std::vector<std::string> shown;
    // The refusal lists the volumes with percent signs, "25%, 50%, ..." up to "400%".
    for (int v : volumes) shown.push_back(std::to_string(v) + "%");
    return NotOffered("volume", *typed, shown, profile);
}

}  // namespace

std::vector<std::string> SplitChoiceList(const std::string& list) {
    std::vector<std::string> entries;
    std::size_t begin = 0;
    // Running until begin passes the end lets the piece after the last comma be taken; "a,,b,"
    // gives "a" and "b", and an empty list gives no entries.
    while (begin <= list.size()) {
        std::size_t comma = list.find(',', begin);
        if (comma == std::string::npos) comma = list.size();
        if (comma > begin) entries.push_back(list.substr(begin, comma - begin));
        begin = comma + 1;
    }
    return entries;
}

const std::vector<int>& VolumeChoices() {
    static const std::vector<int> volumes{25, 50, 75, 100, 150, 200, 250, 300, 400};
    return volumes;
}

std::string ApplyAudioChoices(const AudioChoiceRequest& request, ProfileRecord& profile) {
    // Copies of the choice lists: the record's fields stay NUL-terminated even
    // when a profile file filled them to the brim.
    const std::string rates = FieldText(profile.sampleRateChoices);
    const std::string channels = FieldText(profile.channelChoices);
    const std::string bitrates = FieldText(profile.audioBitrateChoices);

    // All five helpers run while this list is built, left to right, before any result is checked,
    // so a later value is still applied after an earlier one failed; only the first message in
    // this order is returned.
    for (std::string error : {
             ApplyNumberChoice("sample-rate", request.sampleRate, rates.c_str(), profile.sampleRate,
                               profile),
             ApplyNumberChoice("channels", request.channels, channels.c_str(), profile.channels,
                               profile),
             ApplyNumberChoice("bitrate", request.bitrate, bitrates.c_str(), profile.audioBitrate,
                               profile),
             ApplyCodec(request.codec, profile),
             ApplyVolume(request.volume, profile),
         }) {
        if (!error.empty()) return error;
    }
    return "";
}

}  // namespace core
