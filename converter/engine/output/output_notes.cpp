#include "converter/engine/output/output_notes.h"

#include <strings.h>

#include <cstring>

namespace engine {

int32_t OverlongRingtoneSeconds(const ProfileRecord& profile, const CMediaRecord& task) {
    if (strncasecmp(profile.format, "m4r", sizeof profile.format) != 0) return 0;
    const int32_t seconds = KnownClipSeconds(task);
    return seconds > kRingtoneMaxSeconds ? seconds : 0;
}

}  // namespace engine
