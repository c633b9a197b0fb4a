#pragma once

// Things worth telling about a finished output that are not failures.

#include <cstdint>

#include "converter/engine/task/media_record.h"
#include "presetlib/profile_record.h"

namespace engine {

// Phones take ringtones of at most this many seconds.
inline constexpr int32_t kRingtoneMaxSeconds = 40;

// The length in seconds of the ringtone `task` gives with `profile` when the
// profile writes M4R files and that length is over kRingtoneMaxSeconds (the
// phone will not offer it as a ringtone); 0 otherwise, and 0 when the length
// is not known.
int32_t OverlongRingtoneSeconds(const ProfileRecord& profile, const CMediaRecord& task);

}  // namespace engine
