// The shared core's checks that both front ends apply: the trim times, a
// profile's audio choices, the profile catalogue's count of left-out files, the
// progress's clock line, and the words for a file turned away.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/temp_folder.h"
#include "converter/core/audio_choices.h"
#include "converter/core/profile_catalogue.h"
#include "converter/core/progress_text.h"
#include "converter/core/refusal_words.h"
#include "converter/core/trim_times.h"

namespace core {
namespace {

// Shipped holds one profile fewer than the block holds and the user's folder three more, so the
// catalogue takes every shipped profile plus u1 only and reaches its capacity exactly; u2 and u3
// are the two left out. The skin file is neither shown nor counted among the left out, which is
// why the count is 2 and not 3.
TEST(ProfileCatalogue, CountsTheProfilesThatDoNotFitAndNeverShowsAForeignFile) {
    TempFolder shipped;
    TempFolder own;
    char name[32];
    for (int i = 0; i < kProfileBlockCapacity - 1; ++i) {
        // Zero-padded names such as p000 and p001, all in the one group G, so the catalogue shows
        // two groups in all.
        std::snprintf(name, sizeof name, "p%03d", i);
        WriteFile(shipped / (std::string(name) + ".dat"),
                  std::string("<Profile><name>") + name + "</name><Group>G</Group></Profile>");
    }
    // A user's folder: three profiles, and a file of another kind that must
    // not show as a blank group with a blank entry.
    for (const char* more : {"u1", "u2", "u3"}) {
        WriteFile(own / (std::string(more) + ".dat"),
                  std::string("<Profile><name>") + more + "</name><Group>Own</Group></Profile>");
    }
    // An AppSetting document with the same .dat ending as the profiles, which the catalogue must
    // pass over.
    WriteFile(own / "a-skin.dat", "<AppSetting><MainDlgSetting/></AppSetting>");
    const ProfileCatalogue catalogue({shipped.Path(), own.Path()});
    EXPECT_EQ(catalogue.Count(), kProfileBlockCapacity);
    EXPECT_EQ(catalogue.LeftOut(), 2);
    ASSERT_EQ(catalogue.Groups().size(), 2u);
    EXPECT_EQ(catalogue.Groups()[1].name, "Own");
    EXPECT_EQ(catalogue.Groups()[1].records.size(), 1u);
    // Only the first user profile found a place; the group holds an index that Record turns back
    // into the profile.
    EXPECT_STREQ(catalogue.Record(catalogue.Groups()[1].records[0]).name, "u1");
}

TEST(TrimTimes, FollowsTheTrimDialogChecks) {
    struct Case {
        const char* start;
        const char* end;
        const char* total;
        TrimCheck expected;
    };
    // Each part must be two digits. Minutes and seconds of up to 60 pass, 61 is a format error,
    // and hours are not bounded. The end must lie after the start, so an equal end fails as well.
    // The end may not pass the total: 00:03:26 against 00:03:25 fails, as does any end against an
    // empty total.
    const Case cases[] = {
        {"00:00:00", "00:03:25", "00:03:25", TrimCheck::kOk},
        {"00:00:10", "00:00:11", "00:03:25", TrimCheck::kOk},
        {"00:60:00", "99:00:00", "99:00:00", TrimCheck::kOk},  // 60 and any hours pass
        {"00:00:10", "00:00:10", "00:03:25", TrimCheck::kGreaterEndTime},
        {"00:00:10", "00:00:09", "00:03:25", TrimCheck::kGreaterEndTime},
        {"00:00:00", "00:03:26", "00:03:25", TrimCheck::kGreaterTotalTime},
        {"00:00:00", "00:00:01", "", TrimCheck::kGreaterTotalTime},
        {"00:61:00", "01:00:00", "02:00:00", TrimCheck::kErrTimeFormat},
        {"00:00:00", "00:00:61", "02:00:00", TrimCheck::kErrTimeFormat},
        {"0:00:00", "00:00:01", "02:00:00", TrimCheck::kErrTimeFormat},
        {"00-00-00", "00:00:01", "02:00:00", TrimCheck::kErrTimeFormat},
        {"00:00:0a", "00:00:01", "02:00:00", TrimCheck::kErrTimeFormat},  // digits only
        {"00:00:00", "00:00:01.5", "02:00:00", TrimCheck::kErrTimeFormat},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckTrimTimes(c.start, c.end, c.total), c.expected)
            << c.start << " " << c.end << " " << c.total;
    }
}

// Starts from a zeroed record, so the unset fields and the bytes after each copied string are
// zero, which lets two calls be compared byte for byte below. The sample-rate list carries an
// empty entry, a leading space and a trailing comma on purpose.
ProfileRecord SampleProfile() {
    ProfileRecord profile{};
    std::strcpy(profile.name, "Sample");
    std::strcpy(profile.sampleRateChoices, "22050,, 44100,48000,");
    std::strcpy(profile.channelChoices, "1,2");
    std::strcpy(profile.audioBitrateChoices, "64,128");
    std::strcpy(profile.audioCodecs[0].name, "LAME");
    std::strcpy(profile.audioCodecs[1].name, "Other");
    profile.audioCodecCount = 2;
    std::strcpy(profile.audioCodec, "LAME");
    profile.sampleRate = 44100;
    profile.channels = 2;
    profile.audioBitrate = 128;
    profile.volume = 150;
    return profile;
}

TEST(AudioChoices, SplitsAsTheSettingsDialogDoes) {
    // Empty entries are dropped, but blanks inside an entry are kept, so " 44100" keeps its space;
    // an empty list gives no entries at all.
    EXPECT_EQ(SplitChoiceList("22050,, 44100,48000,"),
              (std::vector<std::string>{"22050", " 44100", "48000"}));
    EXPECT_EQ(SplitChoiceList(""), std::vector<std::string>{});
}

TEST(AudioChoices, StoresOfferedValues) {
    ProfileRecord profile = SampleProfile();
    AudioChoiceRequest request;
    // The request matches the offered value despite the blank in front of it, and the profile then
    // holds the plain number.
    request.sampleRate = "44100";  // offered as " 44100"
    request.channels = "1";
    request.bitrate = "64";
    // Codec names match regardless of ASCII case, and the profile takes the offered spelling,
    // "Other".
    request.codec = "other";
    // Volume may carry a percent sign; the stored value is the bare number.
    request.volume = "200%";
    EXPECT_EQ(ApplyAudioChoices(request, profile), "");
    EXPECT_EQ(profile.sampleRate, 44100);
    EXPECT_EQ(profile.channels, 1);
    EXPECT_EQ(profile.audioBitrate, 64);
    EXPECT_STREQ(profile.audioCodec, "Other");
    EXPECT_EQ(profile.volume, 200);

    // Without options the profile keeps its own values, volume 150 included.
    ProfileRecord untouched = SampleProfile();
    EXPECT_EQ(ApplyAudioChoices(AudioChoiceRequest{}, untouched), "");
    const ProfileRecord fresh = SampleProfile();
    // Byte for byte: an empty request writes nothing into the record.
    EXPECT_EQ(std::memcmp(&untouched, &fresh, sizeof fresh), 0);
}

TEST(AudioChoices, RefusesValuesNotOfferedAndListsTheChoices) {
    struct Case {
        std::optional<std::string> AudioChoiceRequest::*field;
        const char* value;
        const char* listed;
    };
    // The error must name the refused value and list what is offered. Sample rates are joined with
    // ", " after splitting, so " 44100" shows with two spaces before it. A trailing "abc", a sign,
    // or a codec prefix such as LAM is not accepted. Volume is offered from a fixed list of
    // percentages, not from the profile.
    const Case cases[] = {
        {&AudioChoiceRequest::sampleRate, "32000", "22050,  44100, 48000"},
        {&AudioChoiceRequest::sampleRate, "44100abc", "48000"},
        {&AudioChoiceRequest::channels, "6", "1, 2"},
        {&AudioChoiceRequest::bitrate, "-64", "64, 128"},
        {&AudioChoiceRequest::codec, "LAM", "LAME, Other"},
        {&AudioChoiceRequest::volume, "110", "25%, 50%, 75%, 100%, 150%, 200%, 250%, 300%, 400%"},
    };
    for (const auto& c : cases) {
        ProfileRecord profile = SampleProfile();
        AudioChoiceRequest request;
        // A pointer to member fills just one optional field, so the other choices stay unset and
        // only that one is checked.
        request.*(c.field) = c.value;
        const std::string error = ApplyAudioChoices(request, profile);
        EXPECT_NE(error.find(c.value), std::string::npos) << error;
        EXPECT_NE(error.find(c.listed), std::string::npos) << error;
    }
}

TEST(ProgressText, ClockLineAsBothFrontEndsShowIt) {
    struct Case {
        int64_t elapsedMs, remainingMs;
        const char* line;
    };
    // 360000000 ms is 360000 s, shown as 100 hours; 3599999 ms drops its last 999 ms and shows as
    // 00:59:59. A negative remaining time shows as dashes.
    const Case cases[] = {
        {10000, 30000, "Elapsed time: 00:00:10 / Remaining time: 00:00:30"},
        {10000, -1, "Elapsed time: 00:00:10 / Remaining time: --:--:--"},  // unknown
        {0, 0, "Elapsed time: 00:00:00 / Remaining time: 00:00:00"},
        // Whole seconds, truncated; the hours are not wrapped.
        {3599999, 360000000, "Elapsed time: 00:59:59 / Remaining time: 100:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockLine(c.elapsedMs, c.remainingMs), c.line)
            << c.elapsedMs << " " << c.remainingMs;
    }
    // RemainingClock is the right half of the clock line on its own, dashes included.
    EXPECT_EQ(RemainingClock(-1), "--:--:--");
    EXPECT_EQ(RemainingClock(30000), "00:00:30");
}

TEST(RefusalWords, EveryRefusalOfACueSheetIsToldWithWhatItNames) {
    using R = engine::CueRefusal::Reason;
    // Each reason of CueRefusal fills only the fields its words name: a line number, the offending
    // text, a track number, a file, or the probe's verdict.
    const struct {
        engine::CueRefusal refusal;
        const char* words;
    } cases[] = {
        {{.reason = R::kSheetUnreadable}, "the cue sheet cannot be read"},
        {{.reason = R::kSheetTooLarge}, "the file is too large for a cue sheet"},
        {{.reason = R::kTrackBeforeFile, .line = 3}, "line 3: a TRACK before any FILE"},
        {{.reason = R::kBadTrackNumber, .line = 2, .text = "1a"},
         "line 2: the track number \"1a\" is not a whole number from 1 up"},
        {{.reason = R::kBadIndexTime, .line = 7, .text = "00:0x:00"},
         "line 7: the time \"00:0x:00\" is not mm:ss:ff"},
        {{.reason = R::kNoTrackWithStart}, "the cue sheet lists no track with a start (INDEX 01)"},
        {{.reason = R::kTrackNotAfterPrevious, .track = 4},
         "track 4 does not start after the track before it"},
        {{.reason = R::kFileMissing, .file = "C:\\Rips\\a.wav"},
         "the file \"C:\\Rips\\a.wav\" that the cue sheet names is missing"},
        {{.reason = R::kFileUnreadable,
          .file = "b.flac",
          .verdict = engine::ProbeVerdict::kNoCodecParameters},
         "the file \"b.flac\" that the cue sheet names cannot be read (could not find codec "
         "parameters)"},
        {{.reason = R::kFileUnreadable,
          .file = "b.flac",
          .verdict = engine::ProbeVerdict::kNoAnswer},
         "the file \"b.flac\" that the cue sheet names cannot be read (no answer)"},
        {{.reason = R::kTrackPastFileEnd, .track = 2, .file = "a.wav"},
         "track 2 starts after the end of \"a.wav\""},
        {{.reason = R::kTooManyTracks, .line = 3002, .text = "1000"},
         "line 3002: track \"1000\" is past the limit of 999 tracks a cue sheet may hold"},
        // A NUL or line break in a value would end or break the message.
        {{.reason = R::kBadTrackNumber, .line = 2, .text = std::string("1\0x", 3)},
         "line 2: the track number \"1?x\" is not a whole number from 1 up"},
        {{.reason = R::kFileMissing, .file = std::string("a\0\n.wav", 7)},
         "the file \"a??.wav\" that the cue sheet names is missing"},
    };
    // For kFileUnreadable the words end with the probe verdict's own words in parentheses, the
    // same ones ProbeVerdictWords gives. A NUL or line break in a text or file name comes out as
    // one '?' per byte.
    for (const auto& c : cases) EXPECT_EQ(CueRefusalWords(c.refusal), c.words);
}

TEST(RefusalWords, TheProbesVerdictsKeepTheirWords) {
    using V = engine::ProbeVerdict;
    // kStopped shares the words of kNoAnswer, and the two length verdicts have no words at all.
    const std::pair<V, const char*> cases[] = {
        {V::kUnknownFormat, "Unknown format"},
        {V::kNoCodecParameters, "could not find codec parameters"},
        {V::kNoSuchFile, "no such file or directory"},
        {V::kNotRegularFile, "not a regular file"},
        {V::kTimedOut, "the encoder did not answer in time"},
        {V::kNoAnswer, "no answer"},
        {V::kStopped, "no answer"},
        {V::kLength, ""},
        {V::kLengthUnknown, ""},
    };
    for (const auto& [verdict, words] : cases) EXPECT_EQ(ProbeVerdictWords(verdict), words);
}

}  // namespace
}  // namespace core
