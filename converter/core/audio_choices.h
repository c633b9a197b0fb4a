#pragma once

#include <optional>
#include <string>
#include <vector>

#include "presetlib/profile_record.h"

namespace core {

// The entries of a comma-separated choice list of a profile, as the audio
// settings offer them: split at every comma, empty pieces dropped, blanks
// around a piece kept.
std::vector<std::string> SplitChoiceList(const std::string& list);

// The volume choices, in percent.
const std::vector<int>& VolumeChoices();

// The audio values a user asks for, as typed; an empty one keeps the profile's.
// Each is named in messages by the command-line option that sets it.
struct AudioChoiceRequest {
    std::optional<std::string> sampleRate;  // --sample-rate
    std::optional<std::string> channels;    // --channels
    std::optional<std::string> bitrate;     // --bitrate
    std::optional<std::string> codec;       // --codec
    std::optional<std::string> volume;      // --volume, in percent ("150" or "150%")
};

// Applies the requested values to `profile`. Each value must be one that the
// profile offers; otherwise the result is a message that names the option and
// lists the choices, and `profile` may be partly changed (the caller stops
// anyway). Empty when fine.
std::string ApplyAudioChoices(const AudioChoiceRequest& request, ProfileRecord& profile);

}  // namespace core
