/*
 * Flags an M4R output whose known clip length exceeds the ringtone limit, returning that length,
 * or 0.
 */
#include "converter/engine/output/output_notes.h"

#include "converter/engine/text/ascii_text.h"
#include "presetlib/record_text.h"

namespace engine {

int32_t OverlongRingtoneSeconds(const ProfileRecord& profile, const CMediaRecord& task) {
    if (!EqualsIgnoringCase(FieldText(profile.format), "m4r")) return 0;
    const int32_t seconds = KnownClipSeconds(task);
    return seconds > kRingtoneMaxSeconds ? seconds : 0;
}

}  // namespace engine
