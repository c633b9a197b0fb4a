// quillon-convert end to end with the real encoder: every shipped profile,
// trimming, volume, unique names, stopping, video input, rejected files,
// hostile file names, usage errors and the settings-file defaults.

#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <thread>

#include "cli_test_support.h"
#include "common/deep_tree.h"
#include "converter/engine/encoder/encoder_command.h"
#include "platform/child_process.h"

// Test names and messages show a profile by its name, not its 7148 bytes.
void PrintTo(const ProfileRecord& profile, std::ostream* out) {
    *out << profile.name;
}

namespace clitest {
namespace {

namespace fs = std::filesystem;

// Returns the first shipped profile whose format equals `format`, or nullptr when none does. The
// static vector is loaded once per test binary and lives until it exits, so the returned pointer
// stays valid across tests.
const ProfileRecord* ProfileWithFormat(const std::string& format) {
    static const std::vector<ProfileRecord> profiles = ShippedProfiles();
    for (const auto& profile : profiles) {
        if (format == profile.format) return &profile;
    }
    return nullptr;
}

// Codec keywords that make the command carry the profile's own rate and channels.
bool KeywordSetsAudioValues(const std::string& keyword) {
    // A keyword in this list makes the encoder command carry the profile's sample rate and channel
    // count. For any other keyword, ConvertsAToneToItsFormat expects the tone's own values
    // instead.
    for (const char* known : {"mp3lame", "vorbis", "wav", "aac", "ac3", "flac", "m4a", "mp2", "au",
                              "wmav1", "wmav2", "opus", "alac"}) {
        if (keyword == known) return true;
    }
    return false;
}

// The codec ffprobe reports for a profile: named by the keyword, else chosen by
// the encoder from the extension. Empty for an extension not listed here.
std::string ExpectedCodec(const ProfileRecord& profile) {
    // Five keywords name the reported codec directly. For every other keyword the codec follows
    // the profile's extension through the table; for example, m4r gives aac. An extension missing
    // from the table gives an empty string, which the caller takes to mean there is no codec to
    // check.
    const std::string keyword = engine::CodecKeyword(profile);
    if (keyword == "vorbis" || keyword == "wmav1" || keyword == "wmav2" || keyword == "opus" ||
        keyword == "alac") {
        return keyword;
    }
    const std::string format = profile.format;
    const std::pair<const char*, const char*> byExtension[] = {
        {"mp3", "mp3"},   {"ogg", "vorbis"},   {"wav", "pcm_s16le"}, {"aac", "aac"},
        {"ac3", "ac3"},   {"flac", "flac"},    {"m4a", "aac"},       {"m4r", "aac"},
        {"mp2", "mp2"},   {"au", "pcm_s16be"}, {"wma", "wmav2"},     {"aiff", "pcm_s16be"},
        {"opus", "opus"}, {"mka", "vorbis"},
    };
    for (const auto& [extension, codec] : byExtension) {
        if (format == extension) return codec;
    }
    return "";
}

// Waits (30 s at most) until the encoder writes the output of every title in
// `titles` into `folder`: its unfinished file there has data.
bool WaitUntilWriting(const std::string& folder, const std::vector<std::string>& titles) {
    // A title counts as being written once some file in the folder starts with
    // ".quillon-unfinished-", contains "-<title>." and is non-empty. Errors from the iterator and
    // from file_size are held in ec rather than thrown, so a missing folder just reads as nothing
    // written yet.
    auto writing = [&folder](const std::string& title) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".quillon-unfinished-") &&
                name.find("-" + title + ".") != std::string::npos &&
                fs::file_size(entry.path(), ec) > 0) {
                return true;
            }
        }
        return false;
    };
    // Polls every 20 ms for at most 30 s, and succeeds only when every title is being written in
    // the same pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::all_of(titles.begin(), titles.end(), writing)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Each test gets a fresh TempFolder with an empty out folder. SetUp's ASSERT stops a test when no
// shipped profile writes mp3, while wav_ is allowed to stay null.
class ConvertTest : public testing::Test {
protected:
    void SetUp() override {
        mp3_ = ProfileWithFormat("mp3");
        wav_ = ProfileWithFormat("wav");
        ASSERT_NE(mp3_, nullptr) << "no shipped profile writes mp3";
        out_ = MakeFolder(tmp_, "out");
    }

    TempFolder tmp_;
    std::string out_;
    const ProfileRecord* mp3_ = nullptr;
    const ProfileRecord* wav_ = nullptr;  // may be missing; tests then use mp3
};

// ---------------------------------------------------------------- every profile

class EveryProfile : public testing::TestWithParam<ProfileRecord> {};

// Guards against an empty profile set, which would give EveryProfile no instances; thanks to the
// allow-macro below, that would otherwise pass without a word.
TEST(ShippedProfiles, AreThere) {
    EXPECT_GT(ShippedProfiles().size(), 0u);
}

// Converts a 2-second tone with each shipped audio profile and probes the single output. It checks
// for exactly one audio stream, the expected codec when one is known, the rate and channels
// according to KeywordSetsAudioValues, and a length within 0.15 s.
TEST_P(EveryProfile, ConvertsAToneToItsFormat) {
    const ProfileRecord& profile = GetParam();
    std::string mediaType = profile.mediaType;
    // The media type is lowercased so that "Audio" and "audio" both count; a profile for anything
    // else is skipped rather than failed.
    std::transform(mediaType.begin(), mediaType.end(), mediaType.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (mediaType != "audio") GTEST_SKIP() << profile.name << " is not an audio profile";

    TempFolder tmp;
    const std::string out = MakeFolder(tmp, "out");
    MakeTone(tmp / "tone.wav", 2);
    const RunResult run = RunConverter({"-p", profile.name, "-o", out, tmp / "tone.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // One file, under the profile's extension only (m4r: no .m4a left behind).
    ASSERT_EQ(FilesIn(out), std::vector<std::string>{"tone." + std::string(profile.format)});
    const MediaInfo info = Probe(out + "/tone." + profile.format);
    ASSERT_TRUE(info.ok);
    ASSERT_EQ(info.streams.size(), 1u);
    const StreamInfo& audio = info.streams[0];
    EXPECT_EQ(audio.codecType, "audio");
    if (const std::string codec = ExpectedCodec(profile); !codec.empty()) {
        EXPECT_EQ(audio.codecName, codec);
    }
    const std::string keyword = engine::CodecKeyword(profile);
    if (KeywordSetsAudioValues(keyword)) {
        EXPECT_EQ(audio.sampleRate, profile.sampleRate);
        // vorbis output is expected in stereo whatever channel count the profile sets.
        EXPECT_EQ(audio.channels, keyword == "vorbis" ? 2 : profile.channels);
    } else {  // the encoder keeps the input's values
        // MakeTone's tone is expected at 44100 Hz stereo, and those are the values the encoder
        // keeps here.
        EXPECT_EQ(audio.sampleRate, 44100);
        EXPECT_EQ(audio.channels, 2);
    }
    EXPECT_NEAR(info.duration, 2.0, 0.15);
}

// Builds the test name from the index and the profile name, with every non-alphanumeric byte
// turned into '_', since gtest names allow only letters, digits and '_'. The index keeps names
// that differ only in punctuation apart; for example, "MP3 - Standard" at index 3 becomes
// "3_MP3___Standard".
std::string ParamName(const testing::TestParamInfo<ProfileRecord>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// The profiles are loaded when the suite is registered. The allow-macro below stops gtest from
// reporting an empty list as an uninstantiated suite.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryProfile, testing::ValuesIn(ShippedProfiles()), ParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryProfile);

// ---------------------------------------------------------------- one profile

TEST_F(ConvertTest, TrimGivesTheAskedLength) {
    // Prefers the wav profile, presumably because its length follows the trim closely, and falls
    // back to mp3 when no wav profile is shipped.
    const ProfileRecord& profile = wav_ != nullptr ? *wav_ : *mp3_;
    MakeTone(tmp_ / "tone.wav", 3);
    struct Case {
        std::vector<std::string> trim;
        double length;
    };
    // Each case runs on a 3-second tone: start 1 with end 2 gives 1 s, start 1 alone gives 3 - 1 =
    // 2 s, and end 2 alone gives 2 s.
    const Case cases[] = {
        {{"--start", "00:00:01", "--end", "00:00:02"}, 1.0},
        {{"--start", "00:00:01"}, 2.0},
        {{"--end", "00:00:02"}, 2.0},
    };
    for (const auto& c : cases) {
        // &c - cases is the case's index, so the cases write into folders trim0, trim1 and trim2
        // and no output ever gets a numbered name.
        const std::string out = MakeFolder(tmp_, "trim" + std::to_string(&c - cases));
        std::vector<std::string> args{"-p", profile.name, "-o", out};
        args.insert(args.end(), c.trim.begin(), c.trim.end());
        args.push_back(tmp_ / "tone.wav");
        const RunResult run = RunConverter(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NEAR(Probe(out + "/tone." + profile.format).duration, c.length, 0.1)
            << testing::PrintToString(c.trim);
    }
}

// --end 00:00:02 lies past the end of the 1-second file, so that file alone is rejected and named
// in the output, with exit code 1, while the 3-second file still converts.
TEST_F(ConvertTest, TrimBeyondAFilesLengthRejectsThatFileOnly) {
    MakeTone(tmp_ / "short.wav", 1);
    MakeTone(tmp_ / "long.wav", 3);
    const RunResult run = RunConverter(
        {"-p", mp3_->name, "-o", out_, "--end", "00:00:02", tmp_ / "short.wav", tmp_ / "long.wav"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("short.wav"), std::string::npos) << run.output;
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"long.mp3"});
}

TEST_F(ConvertTest, DoubleVolumeIsLouder) {
    const ProfileRecord& profile = wav_ != nullptr ? *wav_ : *mp3_;
    MakeTone(tmp_ / "tone.wav", 2);
    double mean[2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::string out = MakeFolder(tmp_, i == 0 ? "normal" : "double");
        // --volume is given "100" bare and "200%" with a sign, so both spellings are accepted.
        const RunResult run = RunConverter({"-p", profile.name, "-o", out, "--volume",
                                            i == 0 ? "100" : "200%", tmp_ / "tone.wav"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        mean[i] = MeanVolume(out + "/tone." + profile.format);
    }
    // The encoder's level for 200 % is 356 of its normal 256, about 2.9 dB more.
    EXPECT_GT(mean[0], -100);
    // The first check keeps a silent output from passing; the second asks for at least 2 dB of
    // gain, leaving room below the level the encoder actually applies.
    EXPECT_GT(mean[1] - mean[0], 2.0) << mean[0] << " dB vs " << mean[1] << " dB";
}

TEST_F(ConvertTest, SecondRunNumbersItsFilesAndLeavesTheFirstOnes) {
    MakeTone(tmp_ / "a.wav", 2, 440);
    MakeTone(tmp_ / "b.wav", 2, 880);
    const std::vector<std::string> args{"-p", mp3_->name,     "-o",
                                        out_, tmp_ / "a.wav", tmp_ / "b.wav"};
    const RunResult first = RunConverter(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Without a terminal: one plain line per finished task.
    EXPECT_NE(first.output.find("[1/2] converted: " + (tmp_ / "a.wav") + " -> " + out_ + "/a.mp3"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("[2/2] converted: "), std::string::npos) << first.output;
    const std::string a = ReadFile(out_ + "/a.mp3");
    const std::string b = ReadFile(out_ + "/b.mp3");

    const RunResult second = RunConverter(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // The expected list is in byte order, where '(' (0x28) comes before '.' (0x2E), so a(1).mp3
    // comes before a.mp3. The originals must stay byte-for-byte as the first run left them.
    EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"a(1).mp3", "a.mp3", "b(1).mp3", "b.mp3"}));
    EXPECT_EQ(ReadFile(out_ + "/a.mp3"), a);
    EXPECT_EQ(ReadFile(out_ + "/b.mp3"), b);
    EXPECT_EQ(Probe(out_ + "/a(1).mp3").streams.size(), 1u);
}

// Covers two name clashes under both --existing modes: the tag pattern gives both discs' first
// tracks the name "01 Intro", and two flat files share one name. Neither mode may skip, because
// each clash is between sources of the same batch, not with an earlier file.
TEST_F(ConvertTest, SourcesSharingANameEachGetAnOutputWithOrWithoutSkip) {
    // A 2-disc album whose discs both open with "01 Intro", named by its tags;
    // and two "01 Intro.wav" of two folders converted flat.
    const char* titles[2][3] = {{"Intro", "Rise", "Fall"}, {"Intro", "Wake", "Sleep"}};
    std::vector<std::string> album;
    for (int disc = 1; disc <= 2; ++disc) {
        for (int track = 1; track <= 3; ++track) {
            const std::string title = titles[disc - 1][track - 1];
            const std::string path = MakeFolder(tmp_, "CD" + std::to_string(disc)) + "/0" +
                                     std::to_string(track) + " " + title + ".flac";
            // The frequency 200 * track + disc differs for every track of both discs; disc 2 track
            // 1, for example, is 202 Hz. This keeps the two intros distinct sounds.
            MakeMedia(path,
                      {"sine=frequency=" + std::to_string(200 * track + disc) + ":duration=1"},
                      {"-metadata", "artist=Band", "-metadata", "album=Album", "-metadata",
                       "disc=" + std::to_string(disc), "-metadata",
                       "track=" + std::to_string(track), "-metadata", "title=" + title});
            album.push_back(path);
        }
    }
    const std::vector<std::string> flat = {MakeFolder(tmp_, "a") + "/01 Intro.wav",
                                           MakeFolder(tmp_, "b") + "/01 Intro.wav"};
    for (const std::string& path : flat) MakeTone(path, 1);
    for (const char* existing : {"skip", "rename"}) {
        const std::string albumOut = MakeFolder(tmp_, std::string("album-") + existing);
        std::vector<std::string> args{"-p",         mp3_->name, "-o",
                                      albumOut,     "--name",   "{artist}/{album}/{track} {title}",
                                      "--existing", existing,   "--jobs",
                                      "2"};
        args.insert(args.end(), album.begin(), album.end());
        const RunResult named = RunConverter(args);
        EXPECT_EQ(named.exitCode, 0) << existing << "\n" << named.output;
        // Nothing may be reported skipped, even under --existing skip.
        EXPECT_EQ(named.output.find("skipped"), std::string::npos) << existing << named.output;
        EXPECT_EQ(FilesIn(albumOut + "/Band/Album"),
                  (std::vector<std::string>{"01 Intro(1).mp3", "01 Intro.mp3", "02 Rise.mp3",
                                            "02 Wake.mp3", "03 Fall.mp3", "03 Sleep.mp3"}))
            << existing;
        // Disc 2's intro is its own sound, not a copy of disc 1's.
        EXPECT_NEAR(Probe(albumOut + "/Band/Album/01 Intro(1).mp3").duration, 1.0, 0.15);

        const std::string flatOut = MakeFolder(tmp_, std::string("flat-") + existing);
        const RunResult plain = RunConverter(
            {"-p", mp3_->name, "-o", flatOut, "--existing", existing, flat[0], flat[1]});
        EXPECT_EQ(plain.exitCode, 0) << existing << "\n" << plain.output;
        EXPECT_EQ(FilesIn(flatOut), (std::vector<std::string>{"01 Intro(1).mp3", "01 Intro.mp3"}))
            << existing;
    }
    // Skipping again leaves what the first batch made, one skip per source.
    const RunResult again = RunConverter(
        {"-p", mp3_->name, "-o", tmp_ / "flat-skip", "--existing", "skip", flat[0], flat[1]});
    // A third run with skip finds both names taken by the earlier outputs, so both sources are
    // skipped and the folder stays as it was.
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("[2/2] skipped: "), std::string::npos) << again.output;
    EXPECT_EQ(FilesIn(tmp_ / "flat-skip"),
              (std::vector<std::string>{"01 Intro(1).mp3", "01 Intro.mp3"}));
}

// Waits until the encoder has written into a file (its unfinished file) in
// `folder`; returns that file's path (empty when it never did).
std::string WaitForUnfinishedOutput(const std::string& folder) {
    // Unlike WaitUntilWriting, this accepts any non-empty file in the folder, hidden or not, and
    // returns the first one found. The ec check keeps a file that vanished between listing and
    // sizing from being picked. It polls every 20 ms for up to 30 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : FilesIn(folder)) {
            std::error_code ec;
            if (fs::file_size(folder + "/" + name, ec) > 0 && !ec) {
                return folder + "/" + name;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

// Everything the converter writes until it ends.
std::string ReadAll(platform::ChildProcess& child) {
    std::string output;
    char buffer[1024];
    // Reads until a call returns 0 or less, appending exactly as many bytes as each call returned.
    for (long got; (got = child.Read(buffer, sizeof buffer, 30000)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    return output;
}

// Ten minutes of 8 kHz tone take seconds to convert: long enough to stop midway.
void MakeLongTone(const std::string& path) {
    // A 600-second mono tone at 8000 Hz.
    MakeMedia(path, {"sine=frequency=440:duration=600:sample_rate=8000"}, {"-ac", "1"});
}

// Each of four signals must end the converter with exit code 130, remove the unfinished output,
// leave next.wav unstarted, and leave no process whose command line mentions the temp folder.
// Every pass reuses out_, which is empty again after a pass that succeeds.
TEST_F(ConvertTest, StopEndsTheEncoderAndDeletesItsOutput) {
    MakeLongTone(tmp_ / "long.wav");
    MakeTone(tmp_ / "next.wav", 1);
    for (int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        platform::ChildProcess converter;
        ASSERT_TRUE(converter.Start(ConverterPath(), {"--jobs", "1", "-p", mp3_->name, "-o", out_,
                                                      tmp_ / "long.wav", tmp_ / "next.wav"}));
        // Signals only after the encoder has put data in its unfinished file, so the stop lands
        // mid-conversion rather than before any work.
        ASSERT_TRUE(WaitUntilWriting(out_, {"long"})) << "the encoder never started writing";
        ASSERT_EQ(kill(converter.Pid(), signalNumber), 0);

        // The output is read to its end before Wait collects the exit code.
        const std::string output = ReadAll(converter);
        EXPECT_EQ(converter.Wait(), 130) << strsignal(signalNumber) << "\n" << output;
        // next.wav never started; the unfinished file is gone.
        EXPECT_EQ(FilesIn(out_), std::vector<std::string>{}) << output;
        EXPECT_EQ(ProcessesMentioning(tmp_.PathWithoutSlash()), std::vector<int>{});
    }
}

// With two jobs, both encoders must be writing before SIGINT or SIGQUIT arrives. Each is then
// reported "stopped", the queued third file is reported "not converted", and no output file
// remains.
TEST_F(ConvertTest, StopEndsEveryRunningEncoder) {
    for (const char* name : {"one.wav", "two.wav"}) {
        MakeMedia(tmp_ / name, {"sine=frequency=440:duration=600:sample_rate=8000"}, {"-ac", "1"});
    }
    MakeTone(tmp_ / "third.wav", 1);
    for (int signalNumber : {SIGINT, SIGQUIT}) {
        platform::ChildProcess converter;
        ASSERT_TRUE(converter.Start(ConverterPath(),
                                    {"--jobs", "2", "-p", mp3_->name, "-o", out_, tmp_ / "one.wav",
                                     tmp_ / "two.wav", tmp_ / "third.wav"}));
        // Both encoders are writing before the stop comes.
        ASSERT_TRUE(WaitUntilWriting(out_, {"one", "two"})) << "the encoders never both wrote";
        ASSERT_EQ(kill(converter.Pid(), signalNumber), 0);

        std::string output;
        char buffer[1024];
        for (long got; (got = converter.Read(buffer, sizeof buffer, 30000)) > 0;) {
            output.append(buffer, static_cast<std::size_t>(got));
        }
        EXPECT_EQ(converter.Wait(), 130) << output;
        EXPECT_EQ(FilesIn(out_), std::vector<std::string>{}) << output;  // third.wav never started
        EXPECT_NE(output.find("stopped: " + (tmp_ / "one.wav")), std::string::npos) << output;
        EXPECT_NE(output.find("stopped: " + (tmp_ / "two.wav")), std::string::npos) << output;
        EXPECT_NE(output.find("not converted: " + (tmp_ / "third.wav")), std::string::npos)
            << output;
        EXPECT_EQ(ProcessesMentioning(tmp_.PathWithoutSlash()), std::vector<int>{});
    }
}

// Runs five tones of 1 to 5 seconds at distinct pitches through three jobs. Each output's length
// matching its index within 0.1 s shows no file was cut short or swapped, and the summary counts
// all five.
TEST_F(ConvertTest, SeveralJobsConvertEveryFileWhole) {
    std::vector<std::string> args{"--jobs", "3", "-p", mp3_->name, "-o", out_};
    std::vector<std::string> expected;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "t" + std::to_string(i);
        MakeTone(tmp_ / (name + ".wav"), i, 300 + 50 * i);
        args.push_back(tmp_ / (name + ".wav"));
        expected.push_back(name + ".mp3");
    }
    const RunResult run = RunConverter(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FilesIn(out_), expected);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(Probe(out_ + "/t" + std::to_string(i) + ".mp3").duration, i, 0.1) << i;
    }
    EXPECT_NE(run.output.find("Converted 5, failed 0, rejected 0"), std::string::npos)
        << run.output;
}

// Uses four same-named sources of 1 to 4 seconds. After sorting, rounded lengths of 1, 2, 3 and 4
// prove that each output holds a different source, whichever source got which number.
TEST_F(ConvertTest, SameNamesConvertingAtOnceKeepBothOutputs) {
    // Two sources of one name, converting side by side into one folder: each
    // gets a name of its own and neither output is lost.
    std::vector<std::string> args{"--jobs", "2", "-p", mp3_->name, "-o", out_};
    for (int i = 1; i <= 4; ++i) {
        const std::string folder = MakeFolder(tmp_, "in" + std::to_string(i));
        MakeTone(folder + "/song.wav", i, 300 + 100 * i);
        args.push_back(folder + "/song.wav");
    }
    const RunResult run = RunConverter(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FilesIn(out_),
              (std::vector<std::string>{"song(1).mp3", "song(2).mp3", "song(3).mp3", "song.mp3"}));
    std::vector<long> lengths;
    for (const auto& name : FilesIn(out_)) {
        lengths.push_back(std::lround(Probe(out_ + "/" + name).duration));
    }
    std::sort(lengths.begin(), lengths.end());
    EXPECT_EQ(lengths, (std::vector<long>{1, 2, 3, 4})) << run.output;
}

// SIGKILL gives the converter no chance to clean up. The encoder must still end, and the
// unfinished file it leaves is a hidden one.
TEST_F(ConvertTest, KilledConverterTakesItsEncoderAlongAndTheNextBatchClearsUp) {
    MakeLongTone(tmp_ / "long.wav");
    MakeTone(tmp_ / "short.wav", 1);
    platform::ChildProcess converter;
    ASSERT_TRUE(
        converter.Start(ConverterPath(), {"-p", mp3_->name, "-o", out_, tmp_ / "long.wav"}));
    const std::string unfinished = WaitForUnfinishedOutput(out_);
    ASSERT_NE(unfinished, "") << "the encoder never started writing";
    ASSERT_EQ(kill(converter.Pid(), SIGKILL), 0);
    converter.Wait();
    // The encoder cannot outlive the program, not even a SIGKILL.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to 10 s for processes mentioning the temp folder to disappear, since the encoder
    // can end a little after its parent.
    while (!ProcessesMentioning(tmp_.PathWithoutSlash()).empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ProcessesMentioning(tmp_.PathWithoutSlash()), std::vector<int>{});
    // The killed run had no chance to remove its unfinished file, a hidden one.
    EXPECT_TRUE(fs::path(unfinished).filename().string().starts_with(".quillon-unfinished-"))
        << unfinished;

    // FilesIn lists hidden files (WaitForUnfinishedOutput found one through it), so expecting only
    // short.mp3 shows the next run removed the stale unfinished file.
    const RunResult next = RunConverter({"-p", mp3_->name, "-o", out_, tmp_ / "short.wav"});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"short.mp3"}) << next.output;
}

// Four concurrent runs convert the same three sources beside a user's b.mp3. Every reported output
// must be distinct and a full 2-second file, and the folder must hold exactly those outputs plus
// the untouched user file.
TEST_F(ConvertTest, BatchesIntoOneFolderAtOnceLoseNoFile) {
    // Several runs convert the same sources into one folder at the same time,
    // beside a file of the user's that has the first output name.
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) MakeTone(tmp_ / name, 2);
    std::ofstream(out_ + "/b.mp3") << "the user's own b.mp3";
    constexpr int kRuns = 4;
    std::vector<std::unique_ptr<platform::ChildProcess>> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(std::make_unique<platform::ChildProcess>());
        ASSERT_TRUE(runs.back()->Start(
            ConverterPath(),
            {"-p", mp3_->name, "-o", out_, tmp_ / "a.wav", tmp_ / "b.wav", tmp_ / "c.wav"}));
    }
    std::vector<std::string> reported;
    for (auto& run : runs) {
        const std::string output = ReadAll(*run);
        EXPECT_EQ(run->Wait(), 0) << output;
        // The summary's lines "  converted: <source> -> <output>".
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            // The text after " -> " is the output path; the + 4 skips that separator.
            if (line.starts_with("  converted: "))
                reported.push_back(line.substr(line.find(" -> ") + 4));
        }
    }
    // Every file any run reports converted exists, complete and its own;
    // nothing else is there but the user's file.
    ASSERT_EQ(reported.size(), 3u * kRuns);
    std::sort(reported.begin(), reported.end());
    // After sorting, adjacent_find finding no equal neighbours means no two runs claimed the same
    // output path.
    EXPECT_EQ(std::adjacent_find(reported.begin(), reported.end()), reported.end());
    for (const std::string& path : reported) {
        const MediaInfo info = Probe(path);
        EXPECT_TRUE(info.ok) << path;
        EXPECT_NEAR(info.duration, 2.0, 0.1) << path;
    }
    std::vector<std::string> expected{"b.mp3"};
    for (const std::string& path : reported) expected.push_back(fs::path(path).filename());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(out_), expected);
    EXPECT_EQ(ReadFile(out_ + "/b.mp3"), "the user's own b.mp3");
}

// A 2-second mpeg4 clip with an aac track must become an mp3 holding only its audio stream.
TEST_F(ConvertTest, VideoGivesAudioOnly) {
    MakeMedia(tmp_ / "clip.mp4", {"testsrc=duration=2:size=160x120:rate=10", "sine=duration=2"},
              {"-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
    const RunResult run = RunConverter({"-p", mp3_->name, "-o", out_, tmp_ / "clip.mp4"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const MediaInfo info = Probe(out_ + "/clip.mp3");
    ASSERT_EQ(info.streams.size(), 1u);
    EXPECT_EQ(info.streams[0].codecType, "audio");
}

// The source has audio plus one mjpeg frame marked as an attached picture. By default the mp3
// keeps it as a second stream; with --no-cover only the audio remains.
TEST_F(ConvertTest, CoverPicturesGoAlongUnlessNoCover) {
    MakeMedia(tmp_ / "art.mp3", {"sine=duration=1", "testsrc=size=200x100:rate=1:duration=1"},
              {"-map", "0", "-map", "1", "-frames:v", "1", "-c:v", "mjpeg", "-disposition:v",
               "attached_pic"});
    const struct {
        std::vector<std::string> options;
        std::size_t streams;
    } cases[] = {{{}, 2u}, {{"--no-cover"}, 1u}};
    for (const auto& c : cases) {
        // Each case writes into its own folder, named by its stream count: out2 or out1.
        const std::string out = MakeFolder(tmp_, "out" + std::to_string(c.streams));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-p", mp3_->name, "-o", out, tmp_ / "art.mp3"});
        const RunResult run = RunConverter(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const MediaInfo info = Probe(out + "/art.mp3");
        ASSERT_EQ(info.streams.size(), c.streams) << testing::PrintToString(c.options);
        EXPECT_EQ(info.streams[0].codecType, "audio");
    }
}

// A 42-second ringtone gets a note naming its length but the run still exits 0, while a 3-second
// one gets no note. The same long source trimmed with --end 00:00:30 gets no note either.
TEST_F(ConvertTest, RingtonesLongerThanPhonesTakeGetANote) {
    const ProfileRecord* ringtone = ProfileWithFormat("m4r");
    ASSERT_NE(ringtone, nullptr);
    MakeTone(tmp_ / "long.wav", 42);
    MakeTone(tmp_ / "short.wav", 3);
    RunResult run =
        RunConverter({"-p", ringtone->name, "-o", out_, tmp_ / "long.wav", tmp_ / "short.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.output;  // a note, not a failure
    EXPECT_NE(run.output.find("note: " + out_ + "/long.m4r is 42 seconds long"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("short.m4r is"), std::string::npos) << run.output;
    // Trimmed to a ringtone's length: no note.
    const std::string trimmed = MakeFolder(tmp_, "trimmed");
    run =
        RunConverter({"-p", ringtone->name, "-o", trimmed, "--end", "00:00:30", tmp_ / "long.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("note:"), std::string::npos) << run.output;
}

TEST_F(ConvertTest, AnInputThatEndsBeforeItsLengthIsConvertedAndToldAsEndedEarly) {
    // A damaged download: the header promises 60 s, about 12 s are there.
    MakeTone(tmp_ / "cut.mp3", 60);
    // Cutting the 60-second mp3 to 200000 bytes leaves a header that promises more than the data
    // holds.
    fs::resize_file(tmp_ / "cut.mp3", 200000);
    MakeTone(tmp_ / "whole.wav", 2);
    // Checked once with one job and once with --quiet; both must report the early end in the same
    // words and exit with code 3.
    for (const char* quiet : {"--jobs=1", "--quiet"}) {
        const std::string out = MakeFolder(tmp_, std::string("out") + quiet);
        const RunResult run = RunConverter(
            {quiet, "-p", mp3_->name, "-o", out, tmp_ / "cut.mp3", tmp_ / "whole.wav"});
        // A code of its own: everything converted, not everything whole.
        EXPECT_EQ(run.exitCode, 3) << run.output;
        EXPECT_NE(run.output.find("  converted: " + (tmp_ / "cut.mp3") + " -> " + out +
                                  "/cut.mp3, ended early (00:00:12 of 00:01:00)"),
                  std::string::npos)
            << quiet << "\n"
            << run.output;
        EXPECT_EQ(run.output.find("whole.wav -> " + out + "/whole.mp3, ended"), std::string::npos)
            << run.output;
        // The output is kept, as long as the input was.
        EXPECT_NEAR(Probe(out + "/cut.mp3").duration, 12.5, 1.0);
        EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"cut.mp3", "whole.mp3"}));
    }
    const RunResult summary =
        RunConverter({"-p", mp3_->name, "-o", out_, tmp_ / "cut.mp3", tmp_ / "whole.wav"});
    EXPECT_NE(summary.output.find("Converted 2 (1 ended early), failed 0"), std::string::npos)
        << summary.output;
    // --help must list exit code 3 with its meaning.
    EXPECT_NE(RunConverter({"--help"}).output.find("3 all converted but some ended early"),
              std::string::npos);
}

TEST_F(ConvertTest, ProblemFilesAreNamedAndTheOthersStillConvert) {
    std::string noise(8000, '\0');
    // The bytes come from a fixed formula, so x.mp3 is the same unreadable file on every run.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
    std::ofstream(tmp_ / "x.mp3", std::ios::binary) << noise;
    MakeMedia(tmp_ / "silent.mp4", {"testsrc=duration=1:size=160x120:rate=10"}, {"-c:v", "mpeg4"});
    MakeTone(tmp_ / "good.wav", 1);

    // Whether probed first or told by the conversion's own report, the same words.
    for (const char* probe : {"--probe", "--jobs=2"}) {
        const std::string out = MakeFolder(tmp_, std::string("out") + probe);
        const RunResult run =
            RunConverter({probe, "-p", mp3_->name, "-o", out, tmp_ / "x.mp3", tmp_ / "missing.wav",
                          tmp_ / "silent.mp4", tmp_ / "good.wav"});
        // The unreadable and missing files are rejected and the silent video fails, which gives
        // exit code 1 while good.wav still converts.
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // Both are turned away: the encoder cannot read them.
        for (const char* name : {"x.mp3", "missing.wav"}) {
            EXPECT_NE(run.output.find("quillon-convert: " + (tmp_ / name) + ": "),
                      std::string::npos)
                << probe << " " << name << "\n"
                << run.output;
            EXPECT_NE(run.output.find("rejected: " + (tmp_ / name) + ": "), std::string::npos)
                << probe << " " << name << "\n"
                << run.output;
        }
        // A video without sound can be read but has nothing to convert.
        EXPECT_NE(run.output.find("does not contain audio stream"), std::string::npos)
            << probe << "\n"
            << run.output;
        EXPECT_NE(run.output.find("failed: " + (tmp_ / "silent.mp4") + ": it has no audio ("),
                  std::string::npos)
            << probe << "\n"
            << run.output;
        EXPECT_EQ(FilesIn(out), std::vector<std::string>{"good.mp3"}) << probe;
    }
}

TEST_F(ConvertTest, MissingDamagedAndNotRegularFilesAreToldApart) {
    // Random bytes named .mp3: the encoder guesses mp3, finds no frame and says
    // so before it reports a duration of N/A.
    std::mt19937 random(7);
    std::string noise(200000, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    std::ofstream(tmp_ / "noise.mp3", std::ios::binary) << noise;
    // A FIFO has no writer here, so opening it for reading would block; it must be rejected as not
    // a regular file instead.
    ASSERT_EQ(mkfifo((tmp_ / "pipe.wav").c_str(), 0600), 0);
    // A pipe named like a cue sheet is not opened: no writer ever comes.
    ASSERT_EQ(mkfifo((tmp_ / "pipe.cue").c_str(), 0600), 0);
    fs::create_directory(tmp_ / "folder.wav");
    MakeTone(tmp_ / "good.wav", 1);

    const RunResult run = RunConverter({"-p", mp3_->name, "-o", out_, tmp_ / "noise.mp3",
                                        tmp_ / "missing.wav", tmp_ / "pipe.wav", tmp_ / "pipe.cue",
                                        tmp_ / "folder.wav", tmp_ / "good.wav"});
    // Five of the six inputs fail in five different ways, and each must get its own words.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::pair<const char*, const char*> rejections[] = {
        {"noise.mp3",
         "This file cannot be converted: its format is unknown or the file is damaged."},
        {"missing.wav", "the file does not exist"},
        {"pipe.wav", "not a regular file"},
        {"pipe.cue", "the cue sheet cannot be read (not a regular file)"},
        {"folder.wav", "no media files in this folder"},  // a folder stands for its media
    };
    for (const auto& [name, why] : rejections) {
        EXPECT_NE(run.output.find("rejected: " + (tmp_ / name) + ": " + why), std::string::npos)
            << name << "\n"
            << run.output;
    }
    // "complete" only when every file converted.
    EXPECT_NE(run.output.find("5 of 6 files could not be converted."), std::string::npos)
        << run.output;
    // Checks that the word "complete" appears nowhere when any file failed.
    EXPECT_EQ(run.output.find("complete"), std::string::npos) << run.output;
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"good.mp3"});
}

// A 1 MB line of a list and a sheet's 200 KB title: the path fails alone with
// the system's reason, the title reaches its track (cut), every other file
// converts.
TEST_F(ConvertTest, OverLongPathsAndTitlesFailOrConvertAlone) {
    MakeTone(tmp_ / "good.wav", 3);
    std::string title;
    while (title.size() < 200 * 1024) title += "\xC3\xA9";  // é
    // The cue splits good.wav at 1 second, since cue times are minutes, seconds and frames. Track
    // 1 carries the 204800-byte title made of two-byte é characters.
    std::ofstream(tmp_ / "album.cue")
        << "FILE \"good.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"" << title
        << "\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
           "    TITLE \"Two\"\n    INDEX 01 00:01:00\n";
    // The file name alone is 1 MiB plus ".wav", far past any file-name limit, so opening it fails
    // with the system's "File name too long".
    const std::string longPath = tmp_ / (std::string(1 << 20, 'y') + ".wav");
    // The list gives the converter good.wav, the over-long path and the cue sheet, one per line.
    std::ofstream(tmp_ / "list.txt") << (tmp_ / "good.wav") << "\n"
                                     << longPath << "\n"
                                     << (tmp_ / "album.cue") << "\n";
    const RunResult run =
        RunConverter({"-q", "--json", "-p", mp3_->name, "--name", "{track} {title}", "-o", out_,
                      "--from-list", tmp_ / "list.txt"});
    // Messages print only the first 2000 characters of the output so that failures stay readable.
    EXPECT_EQ(run.exitCode, 1) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find("\"status\":\"failed\",\"reason\":\"the source file cannot be "
                              "opened (File name too long)\""),
              std::string::npos)
        << run.output.substr(0, 2000);
    // The bad line fails on its own; the run is not reported as stopped.
    EXPECT_EQ(run.output.find("the run was stopped"), std::string::npos);
    const std::vector<std::string> outputs = FilesIn(out_);
    ASSERT_EQ(outputs.size(), 3u) << run.output.substr(0, 2000);
    // The title is cut to fit a file name, but the name still starts with the track number and é
    // characters and keeps its .mp3 ending.
    EXPECT_TRUE(outputs[0].starts_with("01 \xC3\xA9\xC3\xA9") && outputs[0].ends_with(".mp3"))
        << outputs[0];
    EXPECT_EQ(outputs[1], "02 Two.mp3");
    EXPECT_EQ(outputs[2], "good.mp3");
}

TEST_F(ConvertTest, FoldersThatCannotBeReadAreNamedAndFilesPastThePathLimitConvert) {
    const std::string music = MakeFolder(tmp_, "music");
    MakeTone(music + "/near.wav", 1);
    MakeTone(MakeFolder(tmp_, "music/locked") + "/hidden.wav", 1);
    // A tree 30 levels deep under music; the assert below checks that the moved file's path is
    // longer than PATH_MAX.
    const DeepTree tree(music, 30);
    MakeTone(tmp_ / "deep.wav", 2);
    ASSERT_GT(tree.MoveIn(tmp_ / "deep.wav", "deep.wav").size(), std::size_t{PATH_MAX});
    // The mode-0 folder must be rejected with EACCES's text, while the deep file still converts.
    ASSERT_EQ(chmod((music + "/locked").c_str(), 0), 0);
    // A folder's permissions hold nothing back from root: the converter runs
    // as an ordinary user, who may write the output folder.
    ASSERT_EQ(chmod(tmp_.PathWithoutSlash().c_str(), 0755), 0);
    // The temp folder at 0755 lets the unprivileged user reach music, and out at 0777 lets it
    // write there.
    ASSERT_EQ(chmod(out_.c_str(), 0777), 0);
    std::vector<std::string> command = {"-p", mp3_->name, "-o", out_, music};
    std::string program = ConverterPath();
    // root ignores folder permissions, so as root the converter runs through setpriv as uid and
    // gid 65534, with no supplementary groups and a reset environment.
    if (geteuid() == 0) {
        command.insert(command.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                         "--reset-env", program});
        program = "setpriv";
    }
    const RunResult run = RunProgram(program, command);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(
        run.output.find("rejected: " + music + "/locked: cannot be read: " + strerror(EACCES)),
        std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("complete"), std::string::npos) << run.output;
    EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"deep.mp3", "near.mp3"}));
    const MediaInfo deep = Probe(out_ + "/deep.mp3");
    EXPECT_TRUE(deep.ok);
    EXPECT_NEAR(deep.duration, 2.0, 0.1);
}

TEST_F(ConvertTest, UnknownLengthIsNoLengthToCheckTrimAgainst) {
    // Matroska written to a pipe carries no duration: the encoder reports N/A,
    // and the probe's "00:05:00" stands in for it.
    const RunResult made =
        RunProgram("/bin/sh", {"-c", std::string("'") + QUILLON_BUILD_DIR +
                                         "/codecs/coder' -nostdin -loglevel error -f lavfi -i "
                                         "sine=duration=3 -f matroska pipe:1 > '" +
                                         (tmp_ / "stream.mka") + "'"});
    // The .mka was made by piping the encoder's matroska output into a file, so it stores no
    // length.
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const RunResult end =
        RunConverter({"-p", mp3_->name, "-o", out_, "--end", "00:10:00", tmp_ / "stream.mka"});
    // --end 00:10:00, far past 3 s, must not be rejected against a length the file does not hold,
    // and 00:05:00 must not appear in the output.
    EXPECT_EQ(end.exitCode, 0) << end.output;
    EXPECT_EQ(end.output.find("00:05:00"), std::string::npos) << end.output;
    EXPECT_NEAR(Probe(out_ + "/stream.mp3").duration, 3.0, 0.2);

    const RunResult start =
        RunConverter({"-p", mp3_->name, "-o", out_, "--start", "00:00:01", tmp_ / "stream.mka"});
    EXPECT_EQ(start.exitCode, 0) << start.output;
    // The second output lands in the same folder, so it is numbered stream(1).mp3.
    EXPECT_NEAR(Probe(out_ + "/stream(1).mp3").duration, 2.0, 0.2);
}

// The names carry quotes, command substitutions, backticks, non-ASCII text, a leading dash,
// doubled spaces and an apostrophe. env -C runs the converter inside the temp folder with these
// relative names after "--".
TEST_F(ConvertTest, HostileNamesConvertAndRunNothing) {
    const std::vector<std::string> names{
        "a\"; touch x; \".wav", "$(touch y).wav", "`touch z`.wav", "Grüße 東京.wav", "-dash.wav",
        "with  spaces .wav",    "it's.wav",
    };
    for (const auto& name : names) MakeTone(tmp_ / name, 1);
    // Relative names from inside the folder, so a leading '-' and the current
    // folder both matter.
    std::vector<std::string> args{
        "-C", tmp_.PathWithoutSlash(), ConverterPath(), "-p", mp3_->name, "-o", "out", "--"};
    args.insert(args.end(), names.begin(), names.end());
    const RunResult run = RunProgram("/usr/bin/env", args);
    EXPECT_EQ(run.exitCode, 0) << run.output;

    std::vector<std::string> expected;
    // Each expected name drops the 4-character ".wav" and adds ".mp3".
    for (const auto& name : names) expected.push_back(name.substr(0, name.size() - 4) + ".mp3");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(out_), expected) << run.output;
    // x, y and z must exist nowhere: not in the temp folder, not in the output folder, and not in
    // the test's own working folder.
    for (const char* planted : {"x", "y", "z"}) {
        EXPECT_FALSE(fs::exists(tmp_ / planted)) << planted;
        EXPECT_FALSE(fs::exists(out_ + "/" + planted)) << planted;
        EXPECT_FALSE(fs::exists(fs::current_path() / planted)) << planted;
    }
}

TEST_F(ConvertTest, UsageErrorsExitWithTwoAndConvertNothing) {
    MakeTone(tmp_ / "tone.wav", 1);
    const std::string tone = tmp_ / "tone.wav";
    const std::string mp3 = mp3_->name;
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{}, "no input files"},
        {{"--frobnicate", tone}, "unknown option --frobnicate"},
        {{"-p", "No Such Profile", "-o", out_, tone}, "No Such Profile"},
        {{"-p", mp3, "-o", out_, "--sample-rate", "12345", tone}, "choose one of"},
        {{"-p", mp3, "-o", out_, "--channels", "9", tone}, "--channels 9"},
        {{"-p", mp3, "-o", out_, "--bitrate", "7", tone}, "--bitrate 7"},
        {{"-p", mp3, "-o", out_, "--codec", "nonsense", tone}, "--codec nonsense"},
        {{"-p", mp3, "-o", out_, "--volume", "110", tone}, "400%"},
        {{"-p", mp3, "-o", out_, "--start", "0:00:01", tone}, "0:00:01"},
        {{"-p", mp3, "-o", out_, "--end", "00:61:00", tone}, "00:61:00"},
        {{"-p", mp3, "-o", out_, "--start", "00:00:02", "--end", "00:00:01", tone}, "later"},
        // A missing -o folder is made only for a command line that converts.
        {{"-p", "No Such Profile", "-o", tmp_ / "nowhere", tone}, "No Such Profile"},
        {{"-p", mp3, "-o", tone, tone}, "not a folder"},
        {{"-p", mp3, "-o", tmp_ / "tone.wav/below", tone}, "cannot be made"},
        {{"-p", mp3, "-o"}, "needs a value"},
        // A pattern is refused, never rewritten: an unknown field, a place outside the folder.
        {{"-p", mp3, "-o", out_, "--name", "{foo}/{artist", tone}, "no such field {foo}"},
        {{"-p", mp3, "-o", out_, "--name", "/{artist}/{title}", tone}, "cannot start with \"/\""},
        {{"-p", mp3, "-o", out_, "--name", "{artist}/../{title}", tone}, "cannot hold \"..\""},
        {{"-p", mp3, "-o", out_, "--name", "..", tone}, "cannot hold \"..\""},
    };
    // Every case must exit with code 2 and mention its text. out_ ends up empty, and tmp_/nowhere
    // is never made, because the profile error comes before the folder would be created.
    for (const auto& c : cases) {
        const RunResult run = RunConverter(c.args);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(c.args) << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos)
            << testing::PrintToString(c.args) << "\n"
            << run.output;
    }
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(tmp_ / "nowhere"));
}

TEST_F(ConvertTest, AMissingOutputFolderIsMadeWithTheFoldersAboveIt) {
    MakeTone(tmp_ / "tone.wav", 1);
    // Three missing levels under tmp_ must be made in one run.
    const std::string made = tmp_ / "new/album/flac";
    const std::vector<std::string> args{"-p", mp3_->name, "-o", made, tmp_ / "tone.wav"};
    const RunResult first = RunConverter(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(FilesIn(made), std::vector<std::string>{"tone.mp3"});
    EXPECT_NE(first.output.find("(output folder: " + made + ", created)"), std::string::npos)
        << first.output;

    // The next run finds it there and says nothing of making it.
    const RunResult second = RunConverter(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("(output folder: " + made + ")"), std::string::npos)
        << second.output;
}

TEST(ListProfiles, ShowsEveryProfileUnderItsGroupInPickerOrder) {
    const RunResult run = RunConverter({"--list-profiles"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Expected text: groups in order of first appearance, profiles in record order.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    // Builds the expected listing from ShippedProfiles: group names in order of first appearance,
    // each followed by its profiles indented two spaces.
    for (const auto& profile : ShippedProfiles()) {
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == profile.group; });
        if (found == groups.end()) found = groups.insert(groups.end(), {profile.group, {}});
        found->second.push_back(profile.name);
    }
    std::string expected;
    for (const auto& [group, names] : groups) {
        expected += group + "\n";
        for (const auto& name : names) expected += "  " + name + "\n";
    }
    std::string shown = run.output;
    const std::string marker = "  (default)";
    // Only the first "  (default)" marker is removed before comparing, so at most one profile may
    // carry it.
    if (auto at = shown.find(marker); at != std::string::npos) shown.erase(at, marker.size());
    EXPECT_EQ(shown, expected);
}

// ---------------------------------------------------------------- settings defaults

// A program folder of its own (copied program and libraries, linked data), so
// that a test can give it a Config.ini without touching the build folder's.
class OwnProgramFolder : public testing::Test {
protected:
    // Copies the converter and every lib*.so* file from the build folder, and links Profiles, Lang
    // and codecs as folder symlinks. A test can replace one of those with its own folder, because
    // fs::remove deletes only the link.
    void SetUp() override {
        program_ = MakeFolder(tmp_, "program");
        const fs::path build = QUILLON_BUILD_DIR;
        for (const auto& entry : fs::directory_iterator(build)) {
            const std::string name = entry.path().filename().string();
            if (name == "quillon-convert" ||
                (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos)) {
                fs::copy(entry.path(), program_ + "/" + name);
            }
        }
        for (const char* data : {"Profiles", "Lang", "codecs"}) {
            fs::create_directory_symlink(build / data, program_ + "/" + data);
        }
        home_ = MakeFolder(tmp_, "home");
    }

    // Runs the copied converter with HOME in the temp folder; `probe` set to
    // "external" makes it ask the encoder about each file (QUILLON_PROBE).
    RunResult RunOwn(const std::vector<std::string>& args, const std::string& probe = "") {
        // env -u drops XDG_DOCUMENTS_DIR, and HOME and XDG_CONFIG_HOME point inside the temp
        // folder, so default folders land under home_. QUILLON_PROBE is always set, to an empty
        // value when not given.
        std::vector<std::string> all{"-u",
                                     "XDG_DOCUMENTS_DIR",
                                     "HOME=" + home_,
                                     "XDG_CONFIG_HOME=" + home_ + "/.config",
                                     "QUILLON_PROBE=" + probe,
                                     program_ + "/quillon-convert"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram("/usr/bin/env", all);
    }

    TempFolder tmp_;
    std::string program_;
    std::string home_;
};

// With no Config.ini, the run uses the first shipped profile and an output folder under home_'s
// Documents. The logs in the program's Scribe folder must hold the start and quit lines and the
// encoder's command with the input quoted.
TEST_F(OwnProgramFolder, WithoutSettingsUsesTheFirstProfileAndTheDocumentsFolder) {
    MakeTone(tmp_ / "tone.wav", 1);
    const RunResult run = RunOwn({tmp_ / "tone.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string folder = home_ + "/Documents/Quillon Audio Outputs";
    EXPECT_EQ(FilesIn(folder),
              std::vector<std::string>{"tone." + std::string(ShippedProfiles()[0].format)});

    // The log got the banner lines and the encoder's command.
    std::string log;
    for (const auto& name : FilesIn(program_ + "/Scribe"))
        log += ReadFile(program_ + "/Scribe/" + name);
    EXPECT_NE(log.find("Start quillon-convert"), std::string::npos) << log;
    EXPECT_NE(log.find("Quit quillon-convert"), std::string::npos) << log;
    EXPECT_NE(log.find("codecs/coder\" -i \"" + (tmp_ / "tone.wav") + "\""), std::string::npos)
        << log;
}

// Config.ini's DefOutput and DefProfile select the last shipped profile and a folder made by the
// test, and Documents is never created. A DefOutput that is missing makes the run exit with code 2
// naming it, and the folder is not made.
TEST_F(OwnProgramFolder, SettingsChooseProfileAndOutputFolder) {
    const std::vector<ProfileRecord> profiles = ShippedProfiles();
    const ProfileRecord& last = profiles.back();
    const std::string defOutput = MakeFolder(tmp_, "chosen");
    std::ofstream(program_ + "/Config.ini")
        << "[System]\nDefOutput=" << defOutput << "\nDefProfile=" << last.name << "\n";
    MakeTone(tmp_ / "tone.wav", 1);
    const RunResult run = RunOwn({tmp_ / "tone.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FilesIn(defOutput), std::vector<std::string>{"tone." + std::string(last.format)});
    EXPECT_FALSE(fs::exists(home_ + "/Documents"));

    // A set output folder that is missing is reported, not created.
    std::ofstream(program_ + "/Config.ini") << "[System]\nDefOutput=" << tmp_ / "gone"
                                            << "\n";
    const RunResult missing = RunOwn({tmp_ / "tone.wav"});
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find(tmp_ / "gone"), std::string::npos) << missing.output;
    EXPECT_FALSE(fs::exists(tmp_ / "gone"));
    EXPECT_FALSE(fs::exists(home_ + "/Documents"));
}

TEST_F(OwnProgramFolder, TheEncoderStartsOncePerFileUnlessTheEncoderIsAskedForALength) {
    // The encoder of this program folder notes each start, then runs the real one.
    fs::remove(program_ + "/codecs");
    MakeFolder(tmp_, "program/codecs");
    const std::string starts = tmp_ / "starts.txt";
    const std::string coder = program_ + "/codecs/coder";
    std::ofstream(coder) << "#!/bin/sh\necho \"$*\" >> '" << starts << "'\nexec '"
                         << (fs::path(QUILLON_BUILD_DIR) / "codecs/coder").string() << "' \"$@\"\n";
    // owner_all gives the script execute permission.
    fs::permissions(coder, fs::perms::owner_all);
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) MakeTone(tmp_ / name, 2);

    struct Case {
        std::vector<std::string> options;
        std::string probe;  // QUILLON_PROBE
        std::size_t probes;
    };
    // A length needed first (--probe; a trim, checked against each file's
    // length) is read inside the program, or by the encoder when asked to.
    const Case cases[] = {
        {{}, "", 0},
        {{"--jobs", "1"}, "", 0},
        {{"--probe"}, "", 0},
        {{"--end", "00:00:01"}, "", 0},
        {{"--probe"}, "external", 3},
        {{"--end", "00:00:01"}, "external", 3},
    };
    // Every case expects exactly three conversions. Only with QUILLON_PROBE=external do --probe
    // and a trim add one encoder start per file.
    for (const Case& c : cases) {
        fs::remove(starts);
        const std::string out = MakeFolder(tmp_, "out" + std::to_string(&c - cases));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", out, tmp_ / "a.wav", tmp_ / "b.wav", tmp_ / "c.wav"});
        const RunResult run = RunOwn(args, c.probe);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(FilesIn(out).size(), 3u) << run.output;
        std::size_t conversions = 0, probes = 0;
        std::ifstream in(starts);
        for (std::string line; std::getline(in, line);) {
            // A start whose arguments contain " -map_metadata " counts as a conversion; any other
            // start counts as a probe.
            ++(line.find(" -map_metadata ") != std::string::npos ? conversions : probes);
        }
        EXPECT_EQ(conversions, 3u) << testing::PrintToString(c.options) << c.probe;
        EXPECT_EQ(probes, c.probes) << testing::PrintToString(c.options) << c.probe;
    }
}

// The fake encoder writes its PID to a temp file and renames it, so the test never reads a
// half-written PID, then execs sleep so that this PID is the sleeping process.
TEST_F(OwnProgramFolder, CtrlCEndsAProbeThatHangs) {
    // An encoder that never answers the probe.
    fs::remove(program_ + "/codecs");
    fs::create_directory(program_ + "/codecs");
    const std::string marker = tmp_ / "coder.pid";
    std::ofstream(program_ + "/codecs/coder")
        << "#!/bin/sh\necho $$ > '" << marker << ".tmp'; mv '" << marker << ".tmp' '" << marker
        << "'\nexec sleep 60\n";
    fs::permissions(program_ + "/codecs/coder", fs::perms::owner_all);
    MakeTone(tmp_ / "a.wav", 1);
    const std::string out = MakeFolder(tmp_, "out");

    // The encoder's probe, asked for: the probe inside the program never starts it.
    platform::ChildProcess converter;
    ASSERT_TRUE(
        converter.Start("/usr/bin/env", {"QUILLON_PROBE=external", program_ + "/quillon-convert",
                                         "--probe", "-o", out, tmp_ / "a.wav"}));
    // Waits up to 10 s (1000 × 10 ms) for the PID file to appear.
    for (int i = 0; i < 1000 && !fs::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(marker));
    pid_t coder = 0;
    std::ifstream(marker) >> coder;
    ASSERT_EQ(kill(converter.Pid(), SIGINT), 0);
    // Guards against a hang only: the probe's own limit is 30 s.
    std::string output;
    char buffer[1024];
    long got;
    while ((got = converter.Read(buffer, sizeof buffer, 10000)) > 0) output.append(buffer, got);
    // kTimeout means 10 s passed with neither output nor an end, so Ctrl+C did not end the run.
    ASSERT_NE(got, platform::ChildProcess::kTimeout) << "Ctrl+C did not end the probe\n" << output;
    EXPECT_EQ(converter.Wait(), 130) << output;
    // The probe's encoder went with it (gone, or a zombie for another reaper).
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        // Polls for up to 5 s. /proc/<pid>/stat reads empty once the process is gone, and ") Z "
        // marks a zombie, since the state follows the parenthesised command name.
        const std::string stat = ReadFile("/proc/" + std::to_string(coder) + "/stat");
        ended = stat.empty() || stat.find(") Z ") != std::string::npos;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{});
}

// Copies Profiles for real in place of the link, then changes one profile's MediaType from audio
// to video. The 17 characters replaced are exactly "<MediaType>audio<".
TEST_F(OwnProgramFolder, AProfileThatIsNotForAudioSaysSo) {
    fs::remove(program_ + "/Profiles");
    fs::copy(fs::path(QUILLON_BUILD_DIR) / "Profiles", program_ + "/Profiles",
             fs::copy_options::recursive);
    const std::string profile = program_ + "/Profiles/11-mp3-standard.dat";
    std::string text = ReadFile(profile);
    const std::size_t at = text.find("<MediaType>audio<");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "<MediaType>video<");
    WriteFile(profile, text);
    MakeTone(tmp_ / "a.wav", 1);
    const std::string out = MakeFolder(tmp_, "out");

    const RunResult run =
        RunOwn({"-p", "MP3 - Standard Quality (128 kbps)", "-o", out, tmp_ / "a.wav"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The window's words for the same failure.
    EXPECT_NE(run.output.find("failed: " + (tmp_ / "a.wav") +
                              ": the profile does not make an audio file"),
              std::string::npos)
        << run.output;
    // The failure must be told in words, with no raw "code -1" in the output.
    EXPECT_EQ(run.output.find("code -1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1 of 1 files could not be converted."), std::string::npos)
        << run.output;
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{});
}

// With codecs removed there is no encoder. The first file fails because the encoder cannot be
// started, and with one job the second file is reported not converted.
TEST_F(OwnProgramFolder, WithoutTheEncoderTheBatchFailsAndSaysSo) {
    fs::remove(program_ + "/codecs");
    MakeTone(tmp_ / "a.wav", 1);
    MakeTone(tmp_ / "b.wav", 1);
    const std::string out = MakeFolder(tmp_, "out");
    const RunResult run = RunOwn({"--jobs", "1", "-o", out, tmp_ / "a.wav", tmp_ / "b.wav"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("The conversion failed."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("failed: " + (tmp_ / "a.wav") + ": the encoder cannot be started ("),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("not converted: " + (tmp_ / "b.wav")), std::string::npos)
        << run.output;
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{});
}

}  // namespace
}  // namespace clitest
