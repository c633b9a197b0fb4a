// The probe inside the program against the encoder's own report (`coder -i`):
// on a corpus made here with the encoder (every container the profiles write,
// video files, damaged and odd files) both accept or reject alike, with the
// same words, give the same length within a second, and keep the same tags
// under the same keys. Also what only the probe inside the program gives: an
// end on a stop or a deadline.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <thread>

#include "common/media_run.h"
#include "common/temp_folder.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/engine/probe/media_probe_av.h"
#include "converter/engine/text/clock_text.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs `command` with /bin/sh; true when it ended well.
bool RunShell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::string Sine(double seconds) {
    return "sine=frequency=440:duration=" + std::to_string(seconds);
}
std::string Pictures(double seconds) {
    return "testsrc=size=160x120:rate=10:duration=" + std::to_string(seconds);
}

// One file of the corpus: its name and how it is made (empty: by hand below).
struct Sample {
    const char* name;
    std::vector<std::string> args;  // encoder arguments before the output path
};

const std::vector<Sample>& Corpus() {
    static const std::vector<Sample> corpus = {
        // Each container a profile writes, with a length that rounds up or down.
        {"tone.mp3", {"-f", "lavfi", "-i", Sine(3.5), "-c:a", "libmp3lame"}},
        {"tone.wma", {"-f", "lavfi", "-i", Sine(2.2), "-c:a", "wmav2"}},
        {"tone.m4a", {"-f", "lavfi", "-i", Sine(4.97), "-c:a", "aac"}},
        {"tone.m4r", {"-f", "lavfi", "-i", Sine(3), "-c:a", "aac", "-f", "ipod"}},
        {"tone.aac", {"-f", "lavfi", "-i", Sine(5.2), "-c:a", "aac", "-f", "adts"}},
        {"tone.ogg", {"-f", "lavfi", "-i", Sine(6.6), "-c:a", "libvorbis"}},
        {"tone.opus", {"-f", "lavfi", "-i", Sine(2.999), "-c:a", "libopus"}},
        {"tone.wav", {"-f", "lavfi", "-i", Sine(61.994)}},
        {"tone.flac", {"-f", "lavfi", "-i", Sine(3.996)}},
        {"tone.au", {"-f", "lavfi", "-i", Sine(1.5)}},
        {"tone.ac3", {"-f", "lavfi", "-i", Sine(2.5), "-c:a", "ac3"}},
        {"tone.mp2", {"-f", "lavfi", "-i", Sine(3.3), "-c:a", "mp2"}},
        // Video files, one without sound.
        {"clip.mp4",
         {"-f", "lavfi", "-i", Pictures(3.2), "-f", "lavfi", "-i", Sine(3.2), "-c:v", "mpeg4",
          "-c:a", "aac", "-shortest"}},
        {"clip.mkv",
         {"-f", "lavfi", "-i", Pictures(4), "-f", "lavfi", "-i", Sine(4), "-c:v", "mpeg4", "-c:a",
          "libvorbis", "-shortest"}},
        {"clip.avi",
         {"-f", "lavfi", "-i", Pictures(2.5), "-f", "lavfi", "-i", Sine(2.5), "-c:v", "mpeg4",
          "-c:a", "libmp3lame", "-shortest"}},
        {"clip.ts",
         {"-f", "lavfi", "-i", Pictures(3), "-f", "lavfi", "-i", Sine(3), "-c:v", "mpeg2video",
          "-c:a", "mp2", "-shortest"}},
        {"silent.mp4", {"-f", "lavfi", "-i", Pictures(2), "-c:v", "mpeg4"}},
        // Made by hand below: no length in the container, damaged and odd files.
        {"stream.mka", {}},
        {"attached.mka", {}},
        {"cut.mp3", {}},
        {"cut.mp4", {}},
        {"cut.flac", {}},
        {"text.mp3", {}},
        {"noise.wav", {}},
        {"empty.mp3", {}},
        {"pipe.wav", {}},
        {"folder.ogg", {}},
        {"missing.wav", {}},
    };
    return corpus;
}

// The first `bytes` of `from`, as a new file `to`.
void CopyStart(const std::string& from, const std::string& to, std::size_t bytes) {
    std::ifstream in(from, std::ios::binary);
    std::string data(bytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    data.resize(static_cast<std::size_t>(in.gcount()));
    std::ofstream(to, std::ios::binary) << data;
}

class ProbeAgreementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        const std::string dir = folder_->Path();
        fs::create_directories(dir + "codecs");
        fs::create_symlink(QUILLON_BUILD_DIR "/codecs/coder", dir + "codecs/coder");
        for (const Sample& sample : Corpus()) {
            if (sample.args.empty()) continue;
            ASSERT_TRUE(mediatest::MakeMedia("file:" + dir + sample.name, {}, sample.args))
                << sample.name;
        }
        ASSERT_TRUE(RunShell("'" QUILLON_BUILD_DIR
                             "/codecs/coder' -nostdin -loglevel error -f lavfi -i "
                             "sine=duration=3 -f matroska pipe:1 > '" +
                             dir + "stream.mka'"));
        std::ofstream(dir + "note.txt") << "liner notes\n";
        ASSERT_TRUE(mediatest::MakeMedia(
            "file:" + dir + "attached.mka", {Sine(2)},
            {"-attach", dir + "note.txt", "-metadata:s:t", "mimetype=text/plain"}));
        CopyStart(dir + "tone.mp3", dir + "cut.mp3", fs::file_size(dir + "tone.mp3") / 2);
        CopyStart(dir + "clip.mp4", dir + "cut.mp4", 2000);
        CopyStart(dir + "tone.flac", dir + "cut.flac", 100);
        std::ofstream(dir + "text.mp3") << "This is not music.\nJust a few lines of text.\n";
        std::string noise(20000, '\0');
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
        std::ofstream(dir + "noise.wav", std::ios::binary) << noise;
        std::ofstream(dir + "empty.mp3");
        ASSERT_EQ(mkfifo((dir + "pipe.wav").c_str(), 0600), 0);
        fs::create_directory(dir + "folder.ogg");
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { platform::SetProgramFolder(folder_->Path()); }
    void TearDown() override { platform::SetProgramFolder(""); }

    static std::string PathOf(const std::string& name) { return folder_->Path() + name; }

    static TempFolder* folder_;
};
TempFolder* ProbeAgreementTest::folder_ = nullptr;

TEST_F(ProbeAgreementTest, InProcessAndEncoderAgreeOnEveryFile) {
    // The probe inside the program is the one in use (not the encoder's fallback).
    ASSERT_NE(LoadedInProcessProbe(), nullptr);
    int accepted = 0;
    for (const Sample& sample : Corpus()) {
        const std::string path = PathOf(sample.name);
        const ProbeOutcome inside = ProbeMediaFully(path);
        const ProbeOutcome encoder = ProbeMediaExternally(path);
        SCOPED_TRACE(std::string(sample.name) + ": in process " +
                     std::to_string(static_cast<int>(inside.verdict)) + " \"" + inside.length +
                     "\", encoder " + std::to_string(static_cast<int>(encoder.verdict)) + " \"" +
                     encoder.length + "\"");
        if (std::string_view(sample.name) == "attached.mka") {
            // The one known difference: the report scanner takes the encoder's
            // warning about the attached note ("Could not find codec parameters
            // for stream 1") for a verdict; the sound is usable and converts.
            EXPECT_EQ(encoder.verdict, ProbeVerdict::kNoCodecParameters);
            EXPECT_EQ(inside.verdict, ProbeVerdict::kLength);
            EXPECT_EQ(inside.length, "00:00:02");
            continue;
        }
        EXPECT_EQ(inside.verdict, encoder.verdict);
        if (!encoder.Usable()) {
            EXPECT_EQ(inside.length, "");
            continue;
        }
        ++accepted;
        ASSERT_EQ(inside.length.size(), 8u);
        EXPECT_LE(std::abs(ParseClockText(inside.length) - ParseClockText(encoder.length)), 1);
    }
    // The corpus is what the test thinks it is: the encoder took the files it made.
    EXPECT_EQ(accepted, 19);
}

TEST_F(ProbeAgreementTest, RejectionsAndLengthsAreTheExpectedOnes) {
    // The agreement above could hold with both wrong; a few files pin the answers.
    using V = ProbeVerdict;
    const struct {
        const char* name;
        ProbeVerdict verdict;
        const char* length;
    } cases[] = {
        {"tone.mp3", V::kLength, "00:00:03"},          {"tone.m4a", V::kLength, "00:00:04"},
        {"tone.flac", V::kLength, "00:00:04"},   // 3.996 s: hundredths round up
        {"tone.wav", V::kLength, "00:01:01"},    // 61.994 s: stays below a whole second
        {"silent.mp4", V::kLength, "00:00:02"},  // no sound: taken, as the encoder takes it
        {"stream.mka", V::kLengthUnknown, "00:05:00"}, {"text.mp3", V::kUnknownFormat, ""},
        {"empty.mp3", V::kUnknownFormat, ""},          {"cut.mp4", V::kUnknownFormat, ""},
        {"missing.wav", V::kNoSuchFile, ""},           {"pipe.wav", V::kNotRegularFile, ""},
        {"folder.ogg", V::kNotRegularFile, ""},
    };
    for (const auto& c : cases) {
        const ProbeOutcome probed = ProbeMediaFully(PathOf(c.name));
        EXPECT_EQ(probed.verdict, c.verdict) << c.name;
        EXPECT_EQ(probed.length, c.length) << c.name;
    }
}

TEST_F(ProbeAgreementTest, ProbesOnSeveralThreadsAtOnceGiveTheSameAnswers) {
    // Each answer as a verdict and a length.
    auto answer = [](const Sample& sample) {
        const ProbeOutcome probed = ProbeMediaFully(PathOf(sample.name));
        return std::to_string(static_cast<int>(probed.verdict)) + " " + probed.length;
    };
    std::vector<std::string> serial;
    for (const Sample& sample : Corpus()) serial.push_back(answer(sample));
    std::vector<std::vector<std::string>> parallel(4);
    std::vector<std::thread> threads;
    for (auto& results : parallel) {
        threads.emplace_back([&results, &answer] {
            for (const Sample& sample : Corpus()) results.push_back(answer(sample));
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const auto& results : parallel) EXPECT_EQ(results, serial);
}

TEST_F(ProbeAgreementTest, AStopOrAPassedDeadlineEndsTheProbe) {
    const std::string path = PathOf("clip.mkv");
    std::stop_source stop;
    stop.request_stop();
    const ProbeOutcome stopped = ProbeMediaInProcess(path, stop.get_token(), kProbeTimeoutMs);
    EXPECT_EQ(stopped.verdict, ProbeVerdict::kStopped);
    EXPECT_EQ(stopped.length, "");
    const ProbeOutcome late = ProbeMediaInProcess(path, {}, 0);
    EXPECT_EQ(late.verdict, ProbeVerdict::kTimedOut);
    // Nothing stays behind: the next probe of the same file reads it whole.
    EXPECT_EQ(ProbeMediaInProcess(path, {}, kProbeTimeoutMs).length, "00:00:04");
}

TEST_F(ProbeAgreementTest, HugeFilesOfZerosAreTurnedAwayAfterABoundedRead) {
    // 50 GB of nothing under a name the library trusts (sparse files: no disk
    // is used). It finds no frame in them and, unbounded, would read on to the
    // deadline with its buffers growing by gigabytes.
    for (const char* name : {"zeros.mp3", "zeros.ac3", "zeros.dts"}) {
        const std::string path = PathOf(name);
        std::ofstream{path};
        if (truncate(path.c_str(), 50LL << 30) != 0) GTEST_SKIP() << "no sparse files here";
        // A deadline far above the bounded read's few seconds, also with
        // sanitizers on a busy machine: the read's bound ends it, not the clock.
        const ProbeOutcome probed = ProbeMediaFully(path, {}, 60000);
        fs::remove(path);
        EXPECT_EQ(probed.verdict, ProbeVerdict::kNoCodecParameters) << name;
    }
}

// A file made with these tags, and the tags both probes must give for it.
struct TagSample {
    std::string name;
    std::vector<std::string> args;  // encoder arguments after the sine source
    MediaTags expected;
};

// "-metadata" (or `option`, such as "-metadata:s:a:0") before each "key=value".
std::vector<std::string> Metadata(std::initializer_list<std::string> tags,
                                  const std::string& option = "-metadata") {
    std::vector<std::string> args;
    for (const std::string& tag : tags) args.insert(args.end(), {option, tag});
    return args;
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<TagSample> TagSamples() {
    const std::vector<std::string> common =
        Metadata({"title=Wintér \"Song\"", "artist=The Band", "album_artist=Various",
                  "album=Seasons", "track=3/12", "disc=1/2", "date=1999", "genre=Folk",
                  "comment=first take", "encoder_note=not wanted"});
    const MediaTags commonKept = {{"title", "Wintér \"Song\""},
                                  {"artist", "The Band"},
                                  {"album_artist", "Various"},
                                  {"album", "Seasons"},
                                  {"track", "3/12"},
                                  {"disc", "1/2"},
                                  {"date", "1999"},
                                  {"genre", "Folk"},
                                  {"comment", "first take"}};
    // A sheet of several lines, its second and third indented.
    const std::string sheet = "FILE \"a.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00";
    std::vector<TagSample> samples;
    // ID3 tags of MP3, atoms of M4A (in the container); Vorbis comments of
    // OGG, Opus and FLAC (on the audio stream).
    for (const char* name : {"tags.mp3", "tags.m4a", "tags.ogg", "tags.opus", "tags.flac"}) {
        samples.push_back({name, common, commonKept});
    }
    // Other names of a key, and names in upper or mixed case, in the formats
    // that keep names as they are given.
    samples.push_back(
        {"names.mp3",
         Metadata({"TITLE=Upper", "ALBUMARTIST=Crew", "Genre=Mixed", "year=2001"}),
         {{"title", "Upper"}, {"album_artist", "Crew"}, {"genre", "Mixed"}, {"date", "2001"}}});
    samples.push_back({"names.mka",
                       Metadata({"album artist=Crew", "TRACKNUMBER=4", "DiscNumber=2",
                                 "DESCRIPTION=live", "Artist=Solo"}),
                       {{"album_artist", "Crew"},
                        {"track", "4"},
                        {"disc", "2"},
                        {"comment", "live"},
                        {"artist", "Solo"}}});
    samples.push_back({"names.ogg",
                       Metadata({"ALBUMARTIST=Crew", "TrackNumber=5", "TITLE=Loud"}),
                       {{"album_artist", "Crew"}, {"track", "5"}, {"title", "Loud"}}});
    // A tag on the audio stream only; where the container has a title, it wins.
    samples.push_back(
        {"stream.opus",
         Joined(Metadata({"title=Outer"}), Metadata({"artist=Singer"}, "-metadata:s:a:0")),
         {{"title", "Outer"}, {"artist", "Singer"}}});
    samples.push_back({"both.mka",
                       Joined(Metadata({"title=Outer"}),
                              Metadata({"title=Inner", "artist=Singer"}, "-metadata:s:a:0")),
                       {{"title", "Outer"}, {"artist", "Singer"}}});
    // A cue sheet kept in a FLAC file's comments, line breaks and all.
    samples.push_back({"cue.flac", Metadata({"CUESHEET=" + sheet}), {{"cuesheet", sheet}}});
    return samples;
}

TEST_F(ProbeAgreementTest, BothProbesKeepTheSameTagsUnderTheSameKeys) {
    const std::string dir = folder_->Path();
    for (const TagSample& sample : TagSamples()) {
        SCOPED_TRACE(sample.name);
        ASSERT_TRUE(mediatest::MakeMedia("file:" + dir + sample.name, {Sine(1)}, sample.args));
        EXPECT_EQ(ProbeMediaFully(dir + sample.name).tags, sample.expected);
        EXPECT_EQ(ProbeMediaExternally(dir + sample.name).tags, sample.expected);
    }
}

TEST(ProbeLengthText, RoundsToHundredthsThenCutsToSeconds) {
    const std::pair<long long, const char*> cases[] = {
        {0, "00:00:00"},
        {994999, "00:00:00"},
        {995000, "00:00:01"},
        {3500000, "00:00:03"},
        {3599994999, "00:59:59"},
        {3600000000, "01:00:00"},
        {359999994999, "99:59:59"},
        {360000000000, "100:00:0"},  // nine characters read
    };
    for (const auto& [microseconds, text] : cases) {
        EXPECT_EQ(LengthText(microseconds), text) << microseconds;
    }
}

}  // namespace
}  // namespace engine
