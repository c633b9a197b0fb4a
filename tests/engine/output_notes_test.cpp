// Notes on outputs that are not failures, and the extensions the Add dialog offers.

#include "converter/engine/output/output_notes.h"

#include <gtest/gtest.h>

#include <set>

#include "converter/engine/input/media_extensions.h"
#include "engine_test_support.h"

namespace engine {
namespace {

// Only an m4r output over 40 seconds of converted length is named. The expected number is those
// seconds, or 0 otherwise. E.g. 00:03:25 trimmed from 00:01:00 with no end leaves 145 s, and
// trimming to 00:01:30 leaves 30 s.
TEST(OutputNotesTest, RingtonesOverFortySecondsAreNamed) {
    const struct {
        const char* format;
        const char* duration;
        const char* start;
        const char* end;  // nullptr: the whole file
        bool lengthUnknown;
        int32_t seconds;
    } cases[] = {
        {"m4r", "00:03:25", "00:00:00", nullptr, false, 205},
        {"M4R", "00:00:41", "00:00:00", nullptr, false, 41},
        {"m4r", "00:00:40", "00:00:00", nullptr, false, 0},     // 40 s is still taken
        {"m4r", "00:03:25", "00:01:00", "00:01:30", false, 0},  // trimmed to a ringtone
        {"m4r", "00:03:25", "00:01:00", nullptr, false, 145},   // trimmed, still too long
        {"m4r", "00:05:00", "00:00:00", nullptr, true, 0},      // length not known
        {"m4a", "00:03:25", "00:00:00", nullptr, false, 0},     // not a ringtone
    };
    for (const auto& c : cases) {
        CMediaRecord task("/Music/a.mp3", c.duration);
        task.trimStart = c.start;
        if (c.end != nullptr) task.trimEnd = c.end;
        // A file whose length is not known is never named, whatever its stated duration.
        task.lengthUnknown = c.lengthUnknown;
        // The format is the profile's second argument, and the M4R row shows it is matched
        // regardless of case.
        EXPECT_EQ(OverlongRingtoneSeconds(enginetest::MakeProfile("m4a", c.format), task),
                  c.seconds)
            << c.format << " " << c.duration << " " << c.start;
    }
}

// The list must hold no duplicates (a set of it keeps the same size), every extension below,
// neither MIDI spelling, and no capital letter.
TEST(MediaExtensionsTest, CoversTheAudioThatWasLeftOutAndNoMidi) {
    const auto& list = ReadableMediaExtensions();
    const std::set<std::string> extensions(list.begin(), list.end());
    EXPECT_EQ(extensions.size(), list.size()) << "an extension is listed twice";
    for (const char* wanted :
         {"oga",  "opus", "webm", "mka", "gsm", "g722", "xm",     "aiff", "aif", "ape",
          "wv",   "mpc",  "tta",  "amr", "3gp", "m4b",  "dts",    "mp3",  "ogg", "wav",
          "flac", "m4a",  "wma",  "avi", "mp4", "mkv",  "dvr-ms", "au",   "ac3"}) {
        EXPECT_TRUE(extensions.count(wanted)) << wanted;
    }
    EXPECT_FALSE(extensions.count("mid"));
    EXPECT_FALSE(extensions.count("midi"));
    // Every character of every entry is checked, so a single capital anywhere fails with that
    // entry named.
    for (const std::string& extension : list) {
        for (char c : extension) EXPECT_FALSE(c >= 'A' && c <= 'Z') << extension;
    }
}

}  // namespace
}  // namespace engine
