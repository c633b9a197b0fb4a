// A cue album through the real encoder: three tones of known length back to
// back in one file, split by a sheet beside it and by the same sheet inside a
// FLAC file. Each track holds its span to the sample, carries its tags, and
// not one sample of its neighbours: every track sits on a level of its own
// (-0.5, 0 and +0.5 under a small tone), so a stray sample shows at once.

#include <gtest/gtest.h>

#include <filesystem>

#include "converter/engine/encoder/tag_file.h"
#include "converter/engine/input/added_file.h"
#include "converter/engine/input/cue_tracks.h"
#include "converter/engine/probe/media_probe.h"
#include "engine/batch_run.h"
#include "engine/engine_test_support.h"
#include "media_tools.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

// Track starts at samples 0, 88200 (2 s) and 155232 (3.52 s: 3 s and 39
// frames), the file ends at 264600 (6 s).
const char kAlbum[] =
    "aevalsrc=if(lt(n\\,88200)\\,-0.5\\,if(lt(n\\,155232)\\,0\\,0.5))+0.1*sin(2*PI*440*t)"
    ":s=44100:d=6,aformat=channel_layouts=stereo";
const long long kTrackSamples[] = {88200, 67032, 109368};
const float kTrackLevel[] = {-0.5f, 0.0f, 0.5f};

const char kSheet[] =
    "PERFORMER \"Tone Band\"\n"
    "TITLE \"Three Tones\"\n"
    "REM DATE 2026\n"
    "FILE \"album.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n    TITLE \"Low\"\n    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n    TITLE \"Middle\"\n    INDEX 01 00:02:00\n"
    "  TRACK 03 AUDIO\n    TITLE \"High\"\n    PERFORMER \"Guest\"\n    INDEX 01 00:03:39\n";

class CueAlbumTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::InstallRealCoder(temp_.Path());
        std::filesystem::create_directories(temp_.Path() + "out");
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    void Convert(std::vector<CMediaRecord>& tasks, const std::string& oac,
                 const std::string& format, const std::string& pattern = {}) {
        std::vector<CMediaRecord*> pointers;
        for (CMediaRecord& task : tasks) pointers.push_back(&task);
        ConversionPlan plan = MakeConversionPlan(pointers, temp_.Path() + "out",
                                                 enginetest::MakeProfile(oac, format));
        plan.naming.pattern = pattern;
        enginetest::RunRecorder observer;
        enginetest::RunOneJob(plan, observer);
        // Each track is done whole: measured against its own span, not the
        // album file's length, none of them ended early.
        const std::vector<TaskResult> results = observer.Results();
        EXPECT_EQ(results.size(), tasks.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].status, TaskStatus::kDone) << i + 1;
            EXPECT_FALSE(results[i].EndedEarly()) << results[i].writtenSeconds;
        }
    }

    // Every output holds its track's samples exactly (well within 1/75 s) and
    // nothing of the neighbours in its first and last 10 ms.
    void ExpectSplitExactly(const std::vector<CMediaRecord>& tasks) {
        ASSERT_EQ(tasks.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string& output = tasks[i].outputPath;
            const albumtest::DecodedAudio audio = albumtest::Decode(output);
            ASSERT_EQ(audio.rate, 44100) << output;
            const long long samples = albumtest::SampleCount(audio);
            EXPECT_LE(std::llabs(samples - kTrackSamples[i]), 44100 / 75) << output;
            EXPECT_EQ(samples, kTrackSamples[i]) << output;
            const albumtest::EdgeRanges edges = albumtest::EdgeRangesOf(audio, 10);
            ASSERT_TRUE(edges.ok) << output;
            for (const float value :
                 {edges.headLow, edges.headHigh, edges.tailLow, edges.tailHigh}) {
                EXPECT_NEAR(value, kTrackLevel[i], 0.11) << output;
            }
        }
    }

    TempFolder temp_;
};

TEST_F(CueAlbumTest, SheetBesideTheFileSplitsIntoItsTracks) {
    ASSERT_TRUE(albumtest::MakeMedia(temp_ / "album.wav", kAlbum));
    WriteFile(temp_ / "album.cue", kSheet);
    CueTracks tracks = TracksOfCueFile(
        temp_ / "album.cue", [](const std::string& path) { return ProbeMediaFully(path); });
    ASSERT_FALSE(tracks.refusal);
    ASSERT_EQ(tracks.tasks.size(), 3u);
    EXPECT_EQ(ExamineAddedFile(temp_ / "album.cue").tracks.size(), 3u);
    WriteFile(temp_ / "lost.cue", "FILE \"lost.wav\" WAVE\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n");
    const AddedFile lost = ExamineAddedFile(temp_ / "lost.cue");
    ASSERT_TRUE(lost.refusal);
    EXPECT_EQ(lost.refusal->reason, CueRefusal::Reason::kFileMissing);
    EXPECT_EQ(lost.refusal->file, "lost.wav");
    EXPECT_EQ(tracks.tasks[1].duration, "00:00:01");
    EXPECT_EQ(tracks.tasks[2].duration, "00:00:02");
    Convert(tracks.tasks, "wav", "wav");
    ExpectSplitExactly(tracks.tasks);
    EXPECT_EQ(tracks.tasks[0].outputPath, temp_.Path() + "out/Low.wav");
    EXPECT_EQ(tracks.tasks[2].outputPath, temp_.Path() + "out/High.wav");

    // The tags travel in a format that holds them all.
    Convert(tracks.tasks, "flac", "flac");
    const auto tags = albumtest::ProbeTags(tracks.tasks[2].outputPath);
    EXPECT_EQ(tags.at("title"), "High");
    EXPECT_EQ(tags.at("artist"), "Guest");
    EXPECT_EQ(tags.at("album"), "Three Tones");
    EXPECT_EQ(tags.at("album_artist"), "Tone Band");
    EXPECT_EQ(tags.at("track"), "3");
    EXPECT_EQ(tags.at("date"), "2026");
}

TEST_F(CueAlbumTest, SheetInsideAFlacFileSplitsTheSameWay) {
    std::string sheet = kSheet;
    ASSERT_TRUE(albumtest::MakeMedia(
        temp_ / "album.flac", kAlbum,
        {"-metadata", "CUESHEET=" + sheet, "-metadata", "title=The whole album"}));
    const ProbeOutcome probed = ProbeMediaFully(temp_ / "album.flac");
    const EmbeddedSheet embedded = ReadEmbeddedSheet(temp_ / "album.flac");
    EXPECT_EQ(embedded.cueText, sheet);
    CueTracks tracks = TracksOfEmbeddedSheet(temp_ / "album.flac", probed, embedded);
    ASSERT_FALSE(tracks.refusal);
    ASSERT_EQ(tracks.tasks.size(), 3u);
    EXPECT_EQ(tracks.tasks[0].sourcePath, temp_ / "album.flac");
    Convert(tracks.tasks, "flac", "flac");
    ExpectSplitExactly(tracks.tasks);
    // The album file's own title and sheet stay behind.
    const auto tags = albumtest::ProbeTags(tracks.tasks[1].outputPath);
    EXPECT_EQ(tags.at("title"), "Middle");
    EXPECT_EQ(tags.count("cuesheet"), 0u);
}

// Tags of any length and any character reach every output format whole (a
// title past any sense cut to kMaxTagValueBytes): the encoder reads them from
// a file, which leaves nothing behind in the temporary folder.
TEST_F(CueAlbumTest, LongAndSpecialTagsReachTheTracks) {
    ASSERT_TRUE(albumtest::MakeMedia(temp_ / "album.wav", kAlbum));
    std::string longTitle;
    while (longTitle.size() < 200 * 1024) longTitle += "\xC3\xA9";  // é
    const std::string odd = "a=b;c#d\\e 'q' \xE2\x99\xAA";
    WriteFile(temp_ / "album.cue", "PERFORMER \"" + odd +
                                       "\"\nFILE \"album.wav\" WAVE\n"
                                       "  TRACK 01 AUDIO\n    TITLE \"" +
                                       longTitle +
                                       "\"\n    INDEX 01 00:00:00\n"
                                       "  TRACK 02 AUDIO\n    TITLE \"Middle\"\n"
                                       "    INDEX 01 00:02:00\n");
    CueTracks tracks = TracksOfCueFile(
        temp_ / "album.cue", [](const std::string& path) { return ProbeMediaFully(path); });
    ASSERT_EQ(tracks.tasks.size(), 2u);
    ASSERT_EQ(tracks.tasks[0].tags.at("title"), longTitle);
    std::filesystem::create_directories(temp_ / "tmp");
    setenv("TMPDIR", (temp_ / "tmp").c_str(), 1);
    for (const auto& [oac, format] : {std::pair{"flac", "flac"}, std::pair{"mp3lame", "mp3"},
                                      std::pair{"aac", "m4a"}, std::pair{"vorbis", "ogg"}}) {
        std::vector<CMediaRecord> album = tracks.tasks;
        Convert(album, oac, format, "{track} {title}");  // a name cut to its limit
        const auto first = albumtest::ProbeTags(album[0].outputPath, true);
        EXPECT_EQ(first.at("title"), longTitle.substr(0, kMaxTagValueBytes)) << format;
        EXPECT_EQ(first.at("album_artist"), odd) << format;
        const auto second = albumtest::ProbeTags(album[1].outputPath, true);
        EXPECT_EQ(second.at("title"), "Middle") << format;
        EXPECT_EQ(second.at("album_artist"), odd) << format;
    }
    unsetenv("TMPDIR");
    EXPECT_EQ(enginetest::FilesIn(temp_ / "tmp"), std::vector<std::string>{});
}

// FLAC's own CUESHEET block (as a ripper writes it; the encoder cannot):
// `starts` in samples, the lead-out at `total`, put right after STREAMINFO.
bool AddFlacCuesheetBlock(const std::string& path, const std::vector<uint64_t>& starts,
                          uint64_t total) {
    std::string file = ReadFile(path);
    if (file.size() < 42 || file.compare(0, 4, "fLaC") != 0 || (file[4] & 0x7F) != 0) return false;
    std::string block(128 + 8 + 259, '\0');  // catalogue, lead-in, not a CD, reserved
    auto be64 = [&block](uint64_t value) {
        for (int shift = 56; shift >= 0; shift -= 8) block += static_cast<char>(value >> shift);
    };
    block += static_cast<char>(starts.size() + 1);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        be64(starts[i]);
        block += static_cast<char>(i + 1);
        block += std::string(12 + 1 + 13, '\0');  // no ISRC, audio, reserved
        block += '\1';                            // one index point: INDEX 01 at the start
        be64(0);
        block += '\1';
        block += std::string(3, '\0');
    }
    be64(total);  // lead-out
    block += static_cast<char>(255);
    block += std::string(12 + 1 + 13, '\0');
    block += '\0';
    std::string header(4, '\0');
    header[0] = 5;  // CUESHEET, not the last block
    header[1] = static_cast<char>(block.size() >> 16);
    header[2] = static_cast<char>(block.size() >> 8);
    header[3] = static_cast<char>(block.size());
    file.insert(4 + 4 + 34, header + block);
    file[4] = static_cast<char>(file[4] & 0x7F);  // STREAMINFO is no longer the last block
    WriteFile(path, file);
    return true;
}

TEST_F(CueAlbumTest, FlacCuesheetBlockSplitsTheSameWay) {
    ASSERT_TRUE(albumtest::MakeMedia(temp_ / "ripped.flac", kAlbum, {"-metadata", "album=Ripped"}));
    ASSERT_TRUE(AddFlacCuesheetBlock(temp_ / "ripped.flac", {0, 88200, 155232}, 264600));
    const ProbeOutcome probed = ProbeMediaFully(temp_ / "ripped.flac");
    ASSERT_EQ(probed.length, "00:00:06");
    const EmbeddedSheet embedded = ReadEmbeddedSheet(temp_ / "ripped.flac");
    EXPECT_EQ(embedded.chapterStartsUs, (std::vector<int64_t>{0, 2000000, 3520000}));
    CueTracks tracks = TracksOfEmbeddedSheet(temp_ / "ripped.flac", probed, embedded);
    ASSERT_EQ(tracks.tasks.size(), 3u);
    EXPECT_EQ(tracks.tasks[1].title, "Track 02");
    // Adding the file finds them by itself; a FLAC file without a sheet stays one task.
    EXPECT_EQ(ExamineAddedFile(temp_ / "ripped.flac").tracks.size(), 3u);
    ASSERT_TRUE(albumtest::MakeMedia(temp_ / "single.flac", kAlbum));
    const AddedFile single = ExamineAddedFile(temp_ / "single.flac");
    EXPECT_FALSE(single.refusal);
    EXPECT_EQ(single.probe.verdict, ProbeVerdict::kLength);
    EXPECT_EQ(single.probe.length, "00:00:06");
    EXPECT_TRUE(single.tracks.empty());
    // The probe inside the program tells the two apart by their chapters, so a
    // plain FLAC file costs no further encoder run (the encoder's report, the
    // fallback, cannot tell).
    EXPECT_TRUE(MayHoldEmbeddedSheet(temp_ / "ripped.flac", probed));
    if (single.probe.chapters >= 0) {
        EXPECT_FALSE(MayHoldEmbeddedSheet(temp_ / "single.flac", single.probe));
    }
    Convert(tracks.tasks, "wav", "wav");
    ExpectSplitExactly(tracks.tasks);
}

TEST_F(CueAlbumTest, TrimWorksInsideATrack) {
    ASSERT_TRUE(albumtest::MakeMedia(temp_ / "album.wav", kAlbum));
    WriteFile(temp_ / "album.cue", kSheet);
    CueTracks tracks = TracksOfCueFile(
        temp_ / "album.cue", [](const std::string& path) { return ProbeMediaFully(path); });
    ASSERT_EQ(tracks.tasks.size(), 3u);
    // The middle track from its second second on: its last 0.52 s, nothing of track 3.
    std::vector<CMediaRecord> middle = {tracks.tasks[1]};
    middle[0].trimStart = "00:00:01";
    // The last track up to its second second: 2 s of it.
    std::vector<CMediaRecord> last = {tracks.tasks[2]};
    last[0].trimEnd = "00:00:01";
    Convert(middle, "wav", "wav");
    Convert(last, "wav", "wav");
    const albumtest::DecodedAudio middleAudio = albumtest::Decode(middle[0].outputPath);
    EXPECT_EQ(albumtest::SampleCount(middleAudio), 67032 - 44100);
    EXPECT_EQ(albumtest::SampleCount(albumtest::Decode(last[0].outputPath)), 44100);
    const albumtest::EdgeRanges edges = albumtest::EdgeRangesOf(middleAudio, 10);
    EXPECT_NEAR(edges.tailHigh, 0.0f, 0.11);
    EXPECT_NEAR(edges.headLow, 0.0f, 0.11);
}

}  // namespace
}  // namespace engine
