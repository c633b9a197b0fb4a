// Cue sheets: the parser over the forms sheets come in, the tasks a sheet
// gives (spans, tags, several files, refusals), the encoder's metadata dump of
// an embedded sheet, and the words that cut a task out of its source.

#include "converter/engine/input/cue_sheet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/temp_folder.h"
#include "converter/engine/batch/task_command.h"
#include "converter/engine/encoder/track_span.h"
#include "converter/engine/input/added_file.h"
#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/input/folder_walk.h"
#include "engine/engine_test_support.h"

namespace engine {
namespace {

// The sheet uses CRLF line ends, REM GENRE and DATE lines, an album-level PERFORMER and TITLE, a
// track with its own PERFORMER and an INDEX 00 pre-gap, and a start at 39 frames.
const char kAlbumSheet[] =
    "REM GENRE \"Jazz\"\r\n"
    "REM DATE 1999\r\n"
    "PERFORMER \"The Band\"\r\n"
    "TITLE \"Live Album\"\r\n"
    "FILE \"album one.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"Opening\"\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Second\"\r\n"
    "    PERFORMER \"Guest\"\r\n"
    "    INDEX 00 00:01:70\r\n"
    "    INDEX 01 00:02:00\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    TITLE \"Last\"\r\n"
    "    INDEX 01 00:03:39\r\n";

TEST(CueSheetTest, ReadsAlbumTracksAndTheirStarts) {
    std::optional<CueRefusal> refusal;
    // The refusal out-parameter is left empty when the sheet parses.
    const CueSheet sheet = ParseCueSheet(kAlbumSheet, &refusal);
    EXPECT_FALSE(refusal);
    EXPECT_EQ(sheet.title, "Live Album");
    EXPECT_EQ(sheet.performer, "The Band");
    EXPECT_EQ(sheet.date, "1999");
    EXPECT_EQ(sheet.genre, "Jazz");
    // The quotes are stripped from the FILE name and its space is kept.
    EXPECT_EQ(sheet.files, std::vector<std::string>{"album one.wav"});
    ASSERT_EQ(sheet.tracks.size(), 3u);
    EXPECT_EQ(sheet.tracks[0].performer, "The Band");  // the sheet's, when the track has none
    EXPECT_EQ(sheet.tracks[1].performer, "Guest");
    // INDEX 01, not the pre-gap's INDEX 00; 39 frames are 0.52 s.
    EXPECT_EQ(sheet.tracks[1].startUs, 2000000);
    // 3 s plus 39/75 s is 3.52 s, which is 3520000 µs.
    EXPECT_EQ(sheet.tracks[2].startUs, 3520000);
    EXPECT_EQ(sheet.tracks[2].title, "Last");
    EXPECT_EQ(sheet.tracks[2].file, "album one.wav");
}

// Times read as minutes:seconds:frames at 75 frames a second, rounded to the nearest microsecond.
// One frame is 1000000/75 = 13333.3 µs, which rounds to 13333. 1 s + 74/75 s = 1986666.7 µs, which
// rounds to 1986667. Minutes have no upper limit (120:00:00 is 7200 s), while frame 75, second 60,
// two fields or letters give -1.
TEST(CueSheetTest, CueTimesCountSeventyFiveFramesASecond) {
    struct Case {
        const char* text;
        int64_t us;
    };
    for (const Case& c : std::initializer_list<Case>{{"00:00:00", 0},
                                                     {"00:00:01", 13333},
                                                     {"00:01:74", 1986667},
                                                     {"79:59:74", 4799986667},
                                                     {"120:00:00", 7200000000},
                                                     {"00:00:75", -1},
                                                     {"00:60:00", -1},
                                                     {"1:2", -1},
                                                     {"aa:bb:cc", -1},
                                                     {"", -1}}) {
        EXPECT_EQ(ParseCueTime(c.text), c.us) << c.text;
    }
}

TEST(CueSheetTest, TextIsUtf8OrLatin1) {
    // Latin-1 "Café" (0xE9) is no UTF-8: converted; UTF-8 stays as it is, its mark dropped.
    EXPECT_EQ(CueTextAsUtf8("TITLE \"Caf\xE9\""), "TITLE \"Caf\xC3\xA9\"");
    // The UTF-8 byte order mark at the front is dropped.
    EXPECT_EQ(CueTextAsUtf8("\xEF\xBB\xBFTITLE \"Caf\xC3\xA9\""), "TITLE \"Caf\xC3\xA9\"");
    EXPECT_EQ(CueTextAsUtf8("\xC3\xA9\xE2\x82\xAC"), "\xC3\xA9\xE2\x82\xAC");
    // An overlong form is no UTF-8 either.
    EXPECT_EQ(CueTextAsUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");
}

// A sheet of 1000 tracks, each numbered 1 (numbers need not rise).
std::string ThousandTracks() {
    std::string sheet = "FILE a.wav WAVE\n";
    for (int i = 0; i < 1000; ++i) sheet += " TRACK 1 AUDIO\n INDEX 01 00:00:00\n";
    return sheet;
}

TEST(CueSheetTest, BrokenSheetsSayWhy) {
    using R = CueRefusal::Reason;
    struct Case {
        const char* text;
        CueRefusal::Reason reason;
        std::size_t line = 0;
        const char* asWritten = "";
        int track = 0;
    };
    // The string is kept alive here because the case list holds a pointer into it.
    const std::string thousandTracks = ThousandTracks();
    for (const Case& c : std::initializer_list<Case>{
             {"", R::kNoTrackWithStart},
             {"TITLE x\nFILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n", R::kNoTrackWithStart},
             {"TRACK 01 AUDIO\n INDEX 01 00:00:00\n", R::kTrackBeforeFile, 1},
             {"FILE a.wav WAVE\n TRACK 01 AUDIO\n INDEX 01 00:0x:00\n", R::kBadIndexTime, 3,
              "00:0x:00"},
             // Track 0 or a broken number would play the whole file untagged.
             {"FILE a.wav WAVE\n TRACK 00 AUDIO\n INDEX 01 00:00:00\n", R::kBadTrackNumber, 2,
              "00"},
             {"FILE a.wav WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n TRACK 1a AUDIO\n",
              R::kBadTrackNumber, 4, "1a"},
             {"FILE a.wav WAVE\n TRACK 1000 AUDIO\n INDEX 01 00:00:00\n", R::kTooManyTracks, 2,
              "1000"},
             {"FILE a.wav WAVE\n TRACK 0001 AUDIO\n INDEX 01 00:00:00\n", R::kBadTrackNumber, 2,
              "0001"},
             {thousandTracks.c_str(), R::kTooManyTracks, 2 + 2 * 999, "1"},
             {"FILE a.wav WAVE\n TRACK 01 AUDIO\n INDEX 01 00:05:00\n TRACK 02 AUDIO\n"
              " INDEX 01 00:04:00\n",
              R::kTrackNotAfterPrevious, 0, "", 2}}) {
        std::optional<CueRefusal> refusal;
        const CueSheet sheet = ParseCueSheet(c.text, &refusal);
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_EQ(refusal->reason, c.reason) << c.text;
        EXPECT_EQ(refusal->line, c.line) << c.text;
        EXPECT_EQ(refusal->text, c.asWritten) << c.text;
        EXPECT_EQ(refusal->track, c.track) << c.text;
        // Even when a sheet is refused, the sheet returned holds no tracks.
        EXPECT_TRUE(sheet.tracks.empty());
    }
}

class CueTracksTest : public ::testing::Test {
protected:
    // A probe that answers for every existing file with `length`.
    CueProbe ProbeAnswering(const std::string& length) {
        ProbeOutcome outcome;
        outcome.verdict = ProbeVerdict::kLength;
        outcome.length = length;
        return ProbeAnswering(outcome);
    }
    // The probe records every path it is asked about and adds a cuesheet and a comment tag to each
    // answer. Tests use this to check which files were probed and which of the album file's tags
    // reach the tracks.
    CueProbe ProbeAnswering(ProbeOutcome answer) {
        return [this, answer](const std::string& path) {
            probed_.push_back(path);
            ProbeOutcome outcome = answer;
            outcome.tags = {{"cuesheet", "x"}, {"comment", "ripped"}};
            return outcome;
        };
    }
    // Touch writes a one-byte file. It only has to exist, because the probe is stubbed and never
    // reads it.
    void Touch(const std::string& name) { WriteFile(temp_ / name, "x"); }

    TempFolder temp_;
    std::vector<std::string> probed_;
};

TEST_F(CueTracksTest, OneTaskPerTrackWithItsSpanAndTags) {
    Touch("album one.wav");
    WriteFile(temp_ / "album.cue", kAlbumSheet);
    const CueTracks tracks = TracksOfCueFile(temp_ / "album.cue", ProbeAnswering("00:00:06"));
    ASSERT_FALSE(tracks.refusal);
    ASSERT_EQ(tracks.tasks.size(), 3u);
    // Three tracks share one file, yet it is probed once.
    EXPECT_EQ(probed_, std::vector<std::string>{temp_ / "album one.wav"});  // once per file
    const CMediaRecord& second = tracks.tasks[1];
    EXPECT_EQ(second.sourcePath, temp_ / "album one.wav");
    EXPECT_EQ(second.title, "Second");
    EXPECT_EQ(second.trackNumber, 2);
    EXPECT_EQ(second.trackStartUs, 2000000);
    // The track length is track 3's start minus this track's start: 3.52 s − 2 s = 1.52 s.
    EXPECT_EQ(second.trackLengthUs, 1520000);
    // The duration is in whole seconds, so 1.52 s shows as 00:00:01. trimEnd is set to the same
    // value, so by default the whole track is kept.
    EXPECT_EQ(second.duration, "00:00:01");
    EXPECT_EQ(second.trimEnd, "00:00:01");
    EXPECT_EQ(second.cueSheet, temp_ / "album.cue");
    // artist is the track's own PERFORMER, and album_artist is the sheet's. The probe's comment
    // passes through, while its cuesheet tag is dropped.
    const MediaTags expected = {{"title", "Second"},     {"artist", "Guest"},
                                {"album", "Live Album"}, {"album_artist", "The Band"},
                                {"track", "2"},          {"date", "1999"},
                                {"genre", "Jazz"},       {"comment", "ripped"}};
    EXPECT_EQ(second.tags, expected);
    // The last track runs to the end of its file.
    EXPECT_EQ(tracks.tasks[2].trackLengthUs, -1);
    EXPECT_EQ(tracks.tasks[2].duration, "00:00:02");
}

TEST_F(CueTracksTest, SeveralFilesMapEachTrackToItsOwn) {
    Touch("one.flac");
    Touch("two.flac");
    WriteFile(temp_ / "two files.cue",
              "FILE \"one.flac\" WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n"
              " TRACK 02 AUDIO\n INDEX 01 00:01:00\n"
              // A sheet written on Windows: backslashes, a drive of another machine.
              "FILE \"C:\\Rips\\two.flac\" WAVE\n TRACK 03 AUDIO\n INDEX 01 00:00:00\n");
    const CueTracks tracks = TracksOfCueFile(temp_ / "two files.cue", ProbeAnswering("00:00:04"));
    ASSERT_FALSE(tracks.refusal);
    ASSERT_EQ(tracks.tasks.size(), 3u);
    EXPECT_EQ(tracks.tasks[0].sourcePath, temp_ / "one.flac");
    // Track 1 ends where track 2 starts in the same file: 1 s.
    EXPECT_EQ(tracks.tasks[0].trackLengthUs, 1000000);
    EXPECT_EQ(tracks.tasks[1].sourcePath, temp_ / "one.flac");
    EXPECT_EQ(tracks.tasks[1].trackLengthUs, -1);  // the end of one.flac, not two.flac's start
    // The file's 4 s minus track 2's start at 1 s leaves 3 s.
    EXPECT_EQ(tracks.tasks[1].duration, "00:00:03");
    EXPECT_EQ(tracks.tasks[2].sourcePath, temp_ / "two.flac");
    EXPECT_EQ(tracks.tasks[2].trackStartUs, 0);
    EXPECT_EQ(tracks.tasks[2].title, "Track 03");  // no TITLE: named by its number
}

TEST_F(CueTracksTest, OddTitlesNameVisibleOutputsAndStayTheTitleTag) {
    Touch("a.wav");
    const std::string titles[] = {std::string("A\0B", 3), std::string(5000, 'x'), ".", ".."};
    std::string sheet = "FILE a.wav WAVE\n";
    for (int i = 0; i < 4; ++i) {
        sheet += " TRACK 0" + std::to_string(i + 1) + " AUDIO\n  TITLE \"" + titles[i] +
                 "\"\n  INDEX 01 00:0" + std::to_string(i) + ":00\n";
    }
    WriteFile(temp_ / "odd.cue", sheet);
    const CueTracks tracks = TracksOfCueFile(temp_ / "odd.cue", ProbeAnswering("00:00:06"));
    ASSERT_FALSE(tracks.refusal);
    ASSERT_EQ(tracks.tasks.size(), 4u);
    // The output names follow the same rules as in the command-line test, while the title tag
    // keeps each title byte for byte.
    const std::string names[] = {"A_B", std::string(200, 'x'), "Track 03", "Track 04"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tracks.tasks[i].title, names[i]);
        EXPECT_EQ(tracks.tasks[i].tags.at("title"), titles[i]);
    }
}

TEST_F(CueTracksTest, GapsAppendedPutATrackInTheFileOfItsIndexOne) {
    // Track 2's pre-gap closes 01.wav; its INDEX 01 stands under 02.wav with
    // no TRACK line after the FILE line.
    Touch("01.wav");
    Touch("02.wav");
    WriteFile(temp_ / "gaps.cue",
              "FILE \"01.wav\" WAVE\n TRACK 01 AUDIO\n  TITLE \"One\"\n  INDEX 01 00:00:00\n"
              " TRACK 02 AUDIO\n  TITLE \"Two\"\n  INDEX 00 00:03:00\n"
              "FILE \"02.wav\" WAVE\n  INDEX 01 00:00:00\n"
              " TRACK 03 AUDIO\n  TITLE \"Three\"\n  INDEX 01 00:02:00\n");
    std::optional<CueRefusal> refusal;
    const CueSheet sheet = ParseCueSheet(ReadFile(temp_ / "gaps.cue"), &refusal);
    ASSERT_FALSE(refusal);
    ASSERT_EQ(sheet.tracks.size(), 3u);
    // A track belongs to the file under which its INDEX 01 stands, not the file of its TRACK line.
    EXPECT_EQ(sheet.tracks[1].file, "02.wav");
    EXPECT_EQ(sheet.tracks[1].title, "Two");

    const CueTracks tracks = TracksOfCueFile(temp_ / "gaps.cue", ProbeAnswering("00:00:04"));
    ASSERT_FALSE(tracks.refusal);
    ASSERT_EQ(tracks.tasks.size(), 3u);
    // Track 1 runs to the end of 01.wav, track 2's gap included.
    EXPECT_EQ(tracks.tasks[0].sourcePath, temp_ / "01.wav");
    EXPECT_EQ(tracks.tasks[0].trackLengthUs, -1);
    EXPECT_EQ(tracks.tasks[1].sourcePath, temp_ / "02.wav");
    EXPECT_EQ(tracks.tasks[1].trackStartUs, 0);
    // Track 2 starts at 0 in 02.wav and ends at track 3's start at 2 s.
    EXPECT_EQ(tracks.tasks[1].trackLengthUs, 2000000);
    EXPECT_EQ(tracks.tasks[1].title, "Two");
    EXPECT_EQ(tracks.tasks[2].sourcePath, temp_ / "02.wav");
    // A folder add takes the sheet's tracks and neither file a second time.
    const FolderWalk walk = WalkMediaFolder(temp_.PathWithoutSlash());
    EXPECT_EQ(walk.files, std::vector<std::string>{temp_ / "gaps.cue"});
}

TEST_F(CueTracksTest, RefusedSheetsSayWhyAndGiveNoTask) {
    Touch("here.wav");
    ProbeOutcome unknown;
    unknown.verdict = ProbeVerdict::kUnknownFormat;
    ProbeOutcome fiveSeconds;
    fiveSeconds.verdict = ProbeVerdict::kLength;
    fiveSeconds.length = "00:00:05";
    using R = CueRefusal::Reason;
    struct Case {
        const char* sheet;
        ProbeOutcome probed;
        CueRefusal::Reason reason;
        const char* file = "";
        int track = 0;
    };
    // The cases, in order: a missing file, a missing second file, a probe that does not know the
    // format, a default ProbeOutcome, a track 2 starting at 9 s in a 5 s file, and text that holds
    // no sheet.
    for (const Case& c : std::initializer_list<Case>{
             {"FILE \"gone.wav\" WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n", fiveSeconds,
              R::kFileMissing, "gone.wav"},
             {"FILE here.wav WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n"
              "FILE gone.wav WAVE\n TRACK 02 AUDIO\n INDEX 01 00:00:00\n",
              fiveSeconds, R::kFileMissing, "gone.wav"},
             {"FILE here.wav WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n", unknown,
              R::kFileUnreadable, "here.wav"},
             {"FILE here.wav WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n", ProbeOutcome{},
              R::kFileUnreadable, "here.wav"},
             {"FILE here.wav WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n TRACK 02 AUDIO\n"
              " INDEX 01 00:09:00\n",
              fiveSeconds, R::kTrackPastFileEnd, "here.wav", 2},
             {"no sheet at all", fiveSeconds, R::kNoTrackWithStart}}) {
        WriteFile(temp_ / "s.cue", c.sheet);
        const CueTracks tracks = TracksOfCueFile(temp_ / "s.cue", ProbeAnswering(c.probed));
        ASSERT_TRUE(tracks.refusal) << c.sheet;
        EXPECT_EQ(tracks.refusal->reason, c.reason) << c.sheet;
        EXPECT_EQ(tracks.refusal->file, c.file) << c.sheet;
        EXPECT_EQ(tracks.refusal->track, c.track) << c.sheet;
        // An unreadable file carries the probe's verdict, so the message can say why it could not
        // be read.
        if (c.reason == R::kFileUnreadable) {
            EXPECT_EQ(tracks.refusal->verdict, c.probed.verdict) << c.sheet;
        }
        EXPECT_TRUE(tracks.tasks.empty());
    }
    // A sheet file that does not exist is refused as unreadable.
    const CueTracks none = TracksOfCueFile(temp_ / "none.cue", ProbeAnswering("00:00:05"));
    ASSERT_TRUE(none.refusal);
    EXPECT_EQ(none.refusal->reason, R::kSheetUnreadable);
}

TEST_F(CueTracksTest, APipeNamedLikeASheetIsRefusedWithoutWaitingForAWriter) {
    // Opening a pipe without a writer waits for one for ever: the sheet, the
    // folder walk that looks into sheets and the FLAC mark must not.
    Touch("tone.wav");
    // Both pipes have no writer. Opening one for reading in the ordinary way would block.
    ASSERT_EQ(mkfifo((temp_ / "pipe.cue").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((temp_ / "pipe.flac").c_str(), 0600), 0);
    const CueTracks tracks = TracksOfCueFile(temp_ / "pipe.cue", ProbeAnswering("00:00:05"));
    ASSERT_TRUE(tracks.refusal);
    EXPECT_EQ(tracks.refusal->reason, CueRefusal::Reason::kSheetUnreadable);
    // The pipe is refused for not being a regular file, before any read.
    EXPECT_EQ(tracks.refusal->verdict, ProbeVerdict::kNotRegularFile);
    // No probe runs for a refused sheet.
    EXPECT_TRUE(probed_.empty());
    EXPECT_TRUE(FilesOfCueFile(temp_ / "pipe.cue").empty());
    EXPECT_FALSE(StartsWithFlacMark(temp_ / "pipe.flac"));
    const FolderWalk walk = WalkMediaFolder(temp_.PathWithoutSlash());
    // The walk returns and still lists the real audio file beside the pipes.
    EXPECT_NE(std::find(walk.files.begin(), walk.files.end(), temp_ / "tone.wav"),
              walk.files.end());
}

TEST(EmbeddedSheetTest, ByNameOnlyAlbumFormatsMayHoldASheet) {
    // Only the extension of the last path part counts, and its case does not matter.
    for (const char* name : {"/m/a.flac", "/m/A.FLAC", "b.ape", "/m/c.Wv", "d.tta"}) {
        EXPECT_TRUE(MayHoldEmbeddedSheetByName(name)) << name;
    }
    // A folder named .flac, a file named flac, or a .flac before another extension does not count.
    for (const char* name : {"/m/a.mp3", "/m/flac", "/m.flac/a", "a.cue", "a.flac.wav"}) {
        EXPECT_FALSE(MayHoldEmbeddedSheetByName(name)) << name;
    }
}

TEST(EmbeddedSheetTest, MetadataDumpGivesTheSheetOrFlacChapters) {
    // The encoder escapes line breaks, '=', ';' and '#' with a backslash.
    const char dump[] =
        ";FFMETADATA1\n"
        "title=Whole \\= album\n"
        "CUESHEET=FILE \"a.wav\" WAVE\\\n  TRACK 01 AUDIO\\\n    INDEX 01 00:00:00\n"
        "[CHAPTER]\nTIMEBASE=1/44100\nSTART=0\nEND=88200\n"
        "[CHAPTER]\nTIMEBASE=1/44100\nSTART=88200\nEND=155232\ntitle=x\n";
    // The second argument asks for FLAC chapters. With false, they are left unread.
    const EmbeddedSheet flac = ParseFfmetadata(dump, true);
    // Each backslash before a newline is taken back out, so the value keeps its line breaks. It
    // ends at the first newline that has no backslash before it.
    EXPECT_EQ(flac.cueText, "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00");
    // START is counted in TIMEBASE units: 88200 / 44100 = 2 s = 2000000 µs.
    EXPECT_EQ(flac.chapterStartsUs, (std::vector<int64_t>{0, 2000000}));
    EXPECT_TRUE(ParseFfmetadata(dump, false).chapterStartsUs.empty());
}

TEST(EmbeddedSheetTest, TracksComeFromTheTagElseTheChapters) {
    TempFolder temp;
    const std::string flac = temp / "x.flac";
    WriteFile(flac, "x");
    ProbeOutcome probed;
    probed.verdict = ProbeVerdict::kLength;
    probed.length = "00:00:06";
    probed.tags = {{"album", "Tagged"}, {"title", "Whole file"}};
    EmbeddedSheet embedded;
    // The sheet names the file it was made for; the tracks are in this one.
    embedded.cueText =
        "TITLE \"From Sheet\"\nFILE \"elsewhere.wav\" WAVE\n TRACK 01 AUDIO\n TITLE A\n"
        " INDEX 01 00:00:00\n TRACK 02 AUDIO\n TITLE B\n INDEX 01 00:04:00\n";
    embedded.chapterStartsUs = {0, 1000000, 2000000};
    const CueTracks fromTag = TracksOfEmbeddedSheet(flac, probed, embedded);
    ASSERT_EQ(fromTag.tasks.size(), 2u);
    EXPECT_EQ(fromTag.tasks[1].sourcePath, flac);
    EXPECT_EQ(fromTag.tasks[1].title, "B");
    // The sheet's TITLE takes the place of the file's own album tag.
    EXPECT_EQ(fromTag.tasks[1].tags.at("album"), "From Sheet");

    embedded.cueText.clear();
    // With no sheet text, the chapter starts of 0, 1 and 2 s give three tracks. They are named by
    // number, and the file's album tag is kept.
    const CueTracks fromChapters = TracksOfEmbeddedSheet(flac, probed, embedded);
    ASSERT_EQ(fromChapters.tasks.size(), 3u);
    EXPECT_EQ(fromChapters.tasks[1].trackLengthUs, 1000000);
    EXPECT_EQ(fromChapters.tasks[1].title, "Track 02");
    EXPECT_EQ(fromChapters.tasks[1].tags.at("album"), "Tagged");
    // The last chapter runs from 2 s to the 6 s end of the file: 4 s.
    EXPECT_EQ(fromChapters.tasks[2].duration, "00:00:04");

    // One track, or none, is no album: the file stays one task.
    embedded.chapterStartsUs = {0};
    EXPECT_TRUE(TracksOfEmbeddedSheet(flac, probed, embedded).tasks.empty());
}

TEST(TrackSpanTest, CutWordsOfWholeFilesAndTracks) {
    struct Case {
        const char* name;
        int track;
        int64_t startUs, lengthUs;
        const char *duration, *trimStart, *trimEnd;
        std::vector<std::string> start, length;
    };
    // Whole files use their trim times as written: -t is trimEnd minus trimStart, 60 − 30 = 30.
    // Tracks use microsecond offsets with six decimals. A track at 0 gets no -ss, and an
    // open-ended track gets no -t. Inside a track the trim adds to its start, 62 s + 10 s = 72 s,
    // and trimEnd is a position in the track: 60 s − 10 s = 50 s.
    const std::vector<Case> cases = {
        {"whole, untrimmed", 0, 0, -1, "00:03:25", "00:00:00", "00:03:25", {}, {}},
        {"whole, trimmed",
         0,
         0,
         -1,
         "00:03:25",
         "00:00:30",
         "00:01:00",
         {"-ss", "00:00:30"},
         {"-t", "30"}},
        {"track",
         2,
         2000000,
         1520000,
         "00:00:01",
         "00:00:00",
         "00:00:01",
         {"-ss", "2.000000"},
         {"-t", "1.520000"}},
        {"first track", 1, 0, 2000000, "00:00:02", "00:00:00", "00:00:02", {}, {"-t", "2.000000"}},
        {"last track", 3, 3520000, -1, "00:00:02", "00:00:00", "00:00:02", {"-ss", "3.520000"}, {}},
        {"trim inside a track",
         2,
         62000000,
         200000000,
         "00:03:20",
         "00:00:10",
         "00:01:00",
         {"-ss", "72.000000"},
         {"-t", "50.000000"}},
        {"trim start of the last track",
         3,
         3520000,
         -1,
         "00:00:02",
         "00:00:01",
         "00:00:02",
         {"-ss", "4.520000"},
         {}},
    };
    for (const Case& c : cases) {
        CMediaRecord task("/a.wav", c.duration);
        task.trackNumber = c.track;
        task.trackStartUs = c.startUs;
        task.trackLengthUs = c.lengthUs;
        task.trimStart = c.trimStart;
        task.trimEnd = c.trimEnd;
        const CutWords words = TaskCutWords(task);
        EXPECT_EQ(words.start, c.start) << c.name;
        EXPECT_EQ(words.length, c.length) << c.name;
    }
}

TEST(TrackSpanTest, TrackTagsReplaceTheAlbumFilesOwn) {
    CMediaRecord whole("/a.flac", "00:00:06");
    // A task with track number 0 is a whole file and gets no tag words.
    EXPECT_TRUE(TrackTagWords(whole).empty());
    CMediaRecord track = whole;
    track.trackNumber = 1;
    track.tags = {{"title", "Opening"}, {"cuesheet", "FILE ..."}, {"artist", "A \"B\" C"}};
    // The source's metadata and chapters are dropped with -1, the cuesheet tag is left out, and
    // artist comes before title even though it was set after it.
    EXPECT_EQ(TrackTagWords(track),
              (std::vector<std::string>{"-map_metadata", "-1", "-map_chapters", "-1", "-metadata",
                                        "artist=A \"B\" C", "-metadata", "title=Opening"}));

    // In the whole command the track's tags take the place of the album file's
    // (no mapping of the source's tags is left), its cut stays after the input
    // where it is exact to the sample, and so no cover picture goes along.
    track.trackStartUs = 2000000;
    track.trackLengthUs = 1520000;
    track.trimEnd = track.duration;
    ConversionPlan plan = MakeConversionPlan({}, "/out", enginetest::MakeProfile("mp3lame", "mp3"));
    plan.keepCover = true;
    const std::vector<std::string> args = BuildEncoderCommand(plan, track, "/out/.t.mp3").args;
    // at returns a word's position, or args.size() when the word is absent.
    auto at = [&args](const std::string& word) {
        return std::find(args.begin(), args.end(), word) - args.begin();
    };
    // -ss after -i makes it an output-side cut, which is exact to the sample.
    EXPECT_LT(at("-i"), at("-ss"));
    EXPECT_EQ(args[static_cast<std::size_t>(at("-ss")) + 1], "2.000000");
    EXPECT_EQ(args[static_cast<std::size_t>(at("-t")) + 1], "1.520000");
    EXPECT_EQ(args[static_cast<std::size_t>(at("-map_metadata")) + 1], "-1");
    EXPECT_EQ(std::count(args.begin(), args.end(), "-map_metadata"), 1);
    // keepCover is set, yet no attached picture is mapped for a track.
    EXPECT_EQ(at("attached_pic"), static_cast<std::ptrdiff_t>(args.size()));
    EXPECT_LT(at("-vn"), static_cast<std::ptrdiff_t>(args.size()));
    EXPECT_EQ(args[static_cast<std::size_t>(at("-id3v2_version")) + 1], "4");
    EXPECT_LT(at("title=Opening"), static_cast<std::ptrdiff_t>(args.size()));
    // The cuesheet tag never reaches the command.
    EXPECT_EQ(at("cuesheet=FILE ..."), static_cast<std::ptrdiff_t>(args.size()));

    // With a metadata file the tags come from it, the second input, and not
    // one of them is an argument.
    const std::vector<std::string> fromFile =
        BuildEncoderCommand(plan, track, "/out/.t.mp3", "/tmp/tags").args;
    const auto source = std::find(fromFile.begin(), fromFile.end(), "/a.flac");
    ASSERT_NE(source, fromFile.end());
    // With a tags file, the file is read as a second input right after the source, and the
    // metadata is mapped from input 1.
    EXPECT_EQ(std::vector<std::string>(source + 1, source + 5),
              (std::vector<std::string>{"-f", "ffmetadata", "-i", "/tmp/tags"}));
    const auto mapping = std::find(fromFile.begin(), fromFile.end(), "-map_metadata");
    ASSERT_NE(mapping, fromFile.end());
    EXPECT_EQ(*(mapping + 1), "1");
    // The artist and title pairs leave the argument list, so there are two fewer -metadata words.
    EXPECT_EQ(std::count(fromFile.begin(), fromFile.end(), "-metadata"),
              std::count(args.begin(), args.end(), "-metadata") - 2);
    EXPECT_EQ(std::find(fromFile.begin(), fromFile.end(), "title=Opening"), fromFile.end());
}

}  // namespace
}  // namespace engine
