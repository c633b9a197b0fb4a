// The encoder's command: its readable text, its argument vector, the output names.

#include "converter/engine/encoder/encoder_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "converter/engine/batch/task_command.h"
#include "converter/engine/encoder/output_clauses.h"
#include "converter/engine/output/output_names.h"
#include "engine_test_support.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

using enginetest::MakeProfile;

// The tag words every command ends with (before the output path), and the
// ones an MP3 adds.
const std::string kTagText =
    " -map_metadata 0 -map_metadata 0:s:a:0 -metadata major_brand= -metadata minor_version="
    " -metadata compatible_brands= -metadata handler_name= -metadata vendor_id="
    " -metadata language= -metadata duration=";
const std::string kMp3TagText = kTagText + " -id3v2_version 4";
// kTagText has 18 blank-separated words: nine option and value pairs. The count tells where the
// tag words begin at the end of an argument vector.
constexpr std::size_t kTagWordCount = 18;
// The two extra words are "-id3v2_version" and "4".
constexpr std::size_t kMp3TagWordCount = kTagWordCount + 2;
// These are the words a command carries when it keeps the cover picture. They are checked right
// after the input in the cover test.
const std::string kCoverText =
    " -map 0:a:0? -map 0:v? -map -0:V? -c:v copy -disposition:v attached_pic";

class EncoderCommandTest : public ::testing::Test {
protected:
    // With this program folder every expected command starts with "/App/codecs/coder". TearDown
    // clears the folder so later tests don't inherit it.
    void SetUp() override { platform::SetProgramFolder("/App/"); }
    void TearDown() override { platform::SetProgramFolder(""); }

    // Build reuses plan_, so a setting a test puts on it first (keepCover) applies to every call.
    // The task is passed by reference because building also sets its outputPath.
    EncoderCommand Build(const ProfileRecord& profile, CMediaRecord& task,
                         const std::string& folder = "/Out") {
        plan_.profile = profile;
        plan_.outputFolder = folder;
        return BuildEncoderCommand(plan_, task);
    }

    ConversionPlan plan_;
};

TEST_F(EncoderCommandTest, WorkedExampleComesOutExactly) {
    CMediaRecord task("/Music/a.avi", "00:03:25");
    plan_.keepCover = false;
    const EncoderCommand command = Build(MakeProfile("mp3lame", "mp3", 128, 44100, 2, 100), task);
    // The text quotes the paths and keeps six blanks where the three empty optional slots stand.
    // The kbit/s value becomes bit/s: 128 → 128000.
    EXPECT_EQ(command.text,
              "\"/App/codecs/coder\" -i \"/Music/a.avi\" -vn -ar 44100 -ac 2 -ab 128000      " +
                  kMp3TagText + " \"/Out/a.mp3\"");
    EXPECT_EQ(command.program, "/App/codecs/coder");
    // The argument vector starts with "-n", which the text doesn't show. It leaves out the empty
    // slots and has no quotes.
    std::vector<std::string> args = {"-n",  "-i", "/Music/a.avi", "-vn",   "-ar", "44100",
                                     "-ac", "2",  "-ab",          "128000"};
    for (const char* word : {"-map_metadata",  "0",
                             "-map_metadata",  "0:s:a:0",
                             "-metadata",      "major_brand=",
                             "-metadata",      "minor_version=",
                             "-metadata",      "compatible_brands=",
                             "-metadata",      "handler_name=",
                             "-metadata",      "vendor_id=",
                             "-metadata",      "language=",
                             "-metadata",      "duration=",
                             "-id3v2_version", "4",
                             "/Out/a.mp3"}) {
        args.push_back(word);
    }
    EXPECT_EQ(command.args, args);
    EXPECT_EQ(command.encoderOutputPath, "/Out/a.mp3");
    EXPECT_EQ(task.outputPath, "/Out/a.mp3");
}

// Keyword matching ignores case ("MP3LAME" picks the mp3lame clause). Only mp3lame's clause starts
// with a single blank; every other clause starts with two. Keywords without a codec word of their
// own still get rate, channels and bitrate. speex and an empty keyword get a lone blank.
TEST_F(EncoderCommandTest, CodecKeywordChoosesTheAudioClause) {
    const struct {
        const char* oac;
        const char* clause;  // between "-vn" and the two blanks of the start slot
    } cases[] = {
        {"mp3lame", " -ar 44100 -ac 1 -ab 96000"},
        {"MP3LAME", " -ar 44100 -ac 1 -ab 96000"},
        {"vorbis", "  -acodec libvorbis -ar 44100 -ac 2 -b:a 96000"},
        {"opus", "  -acodec libopus -ar 44100 -ac 1 -b:a 96000 -vbr constrained"},
        {"alac", "  -acodec alac -ar 44100 -ac 1"},
        {"wav", "  -ar 44100 -ac 1 -ab 96000"},
        {"aac", "  -ar 44100 -ac 1 -ab 96000"},
        {"ac3", "  -ar 44100 -ac 1 -ab 96000"},
        {"flac", "  -ar 44100 -ac 1 -ab 96000"},
        {"m4a", "  -ar 44100 -ac 1 -ab 96000"},
        {"mp2", "  -ar 44100 -ac 1 -ab 96000"},
        {"au", "  -ar 44100 -ac 1 -ab 96000"},
        {"wmav1", "  -acodec wmav1 -ar 44100 -ac 1 -ab 96000"},
        {"wmav2", "  -acodec wmav2 -ar 44100 -ac 1 -ab 96000"},
        {"speex", " "},
        {"", " "},
    };
    for (const auto& c : cases) {
        CMediaRecord task("/Music/a.avi", "00:03:25");
        const EncoderCommand command = Build(MakeProfile(c.oac, "wav", 96, 44100, 1), task);
        const std::string expected = "\"/App/codecs/coder\" -i \"/Music/a.avi\" -vn" +
                                     std::string(c.clause) + "      " + kTagText +
                                     " \"/Out/a.wav\"";
        EXPECT_EQ(command.text, expected) << c.oac;
        // The argument vector carries the same words.
        std::string joined;
        // Joining starts at index 4, after "-n", "-i", the path and "-vn". It stops before the 18
        // tag words and the output path, so only the audio clause words are joined.
        for (std::size_t i = 4; i + 1 + kTagWordCount < command.args.size(); ++i) {
            joined += " " + command.args[i];
        }
        // Text and args differ only in blanks. Trailing blanks are dropped and a leading run is
        // cut to one so the clause matches the joined form; for " " nothing is left.
        std::string clauseWords = c.clause;
        while (!clauseWords.empty() && clauseWords.back() == ' ') clauseWords.pop_back();
        while (clauseWords.starts_with("  ")) clauseWords.erase(0, 1);
        EXPECT_EQ(joined, clauseWords) << c.oac;
    }
}

// The name in audioCodec is looked up among the first audioCodecCount entries with a
// case-sensitive compare. When nothing matches, entry 0's keyword is used.
TEST_F(EncoderCommandTest, CodecEntryIsFoundByNameOrIsTheFirst) {
    ProfileRecord profile = MakeProfile("mp3lame");
    enginetest::SetField(profile.audioCodecs[1].name, "Ogg");
    enginetest::SetField(profile.audioCodecs[1].oac, "vorbis");
    profile.audioCodecCount = 2;
    enginetest::SetField(profile.audioCodec, "Ogg");
    EXPECT_EQ(CodecKeyword(profile), "vorbis");
    enginetest::SetField(profile.audioCodec, "ogg");  // names compare with case
    EXPECT_EQ(CodecKeyword(profile), "mp3lame");
    enginetest::SetField(profile.audioCodec, "Ogg");
    profile.audioCodecCount = 1;  // entry 1 lies beyond the count
    EXPECT_EQ(CodecKeyword(profile), "mp3lame");
    profile.audioCodecCount = 0;
    EXPECT_EQ(CodecKeyword(profile), "mp3lame");
    profile.audioCodecCount = 1000;  // a damaged count reads no further than the entries
    EXPECT_EQ(CodecKeyword(profile), "vorbis");
}

// Packets that hold whole WMA frames: 12 header bytes plus k frames of
// bitrate x frame length / (8 x rate) bytes with 17 header bytes each.
TEST(WmaPacketSizeTest, PacketsHoldWholeFrames) {
    // Take 44100 Hz at 128 kbit/s with 2048-sample frames: 128000 × 2048 / (8 × 44100) ≈ 743 bytes
    // per frame, or 760 with its header. Four frames plus 12 bytes give 3052. A zero rate or
    // bitrate, or a rate the encoder lacks, gives 0.
    const struct {
        int rate, kbps;
        bool version1;
        int size;
    } cases[] = {
        {44100, 128, false, 12 + 4 * (743 + 17)},   // 2048-sample frames
        {44100, 192, false, 12 + 2 * (1114 + 17)},  // the 276 kbit/s case
        {44100, 320, false, 12 + 1 * (1857 + 17)},  // one frame per packet
        {22050, 48, false, 12 + 10 * (278 + 17)},   // 1024-sample frames
        {32000, 64, true, 12 + 11 * (256 + 17)},    // version 1: 1024 at 32 kHz
        {32000, 64, false, 12 + 6 * (512 + 17)},    // version 2: 2048
        {16000, 32, false, 12 + 21 * (128 + 17)},   // 512-sample frames
        {96000, 128, false, 0},                     // beyond the encoder's rates
        {44100, 0, false, 0},
        {0, 128, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WmaPacketSize(c.rate, c.kbps, c.version1), c.size) << c.rate << " " << c.kbps;
    }
}

// -ss carries the start as written, while -t is the clip length in seconds (00:01:00 − 00:00:30 =
// 30). At volume 100 there is no -vol. In each other case here the level is the percent plus 156.
TEST_F(EncoderCommandTest, TrimAndVolumeClauses) {
    const struct {
        const char* start;
        const char* end;
        int volume;
        const char* slots;  // the three optional slots with their blanks
        std::vector<std::string> words;
    } cases[] = {
        {"00:00:00", "00:03:25", 100, "      ", {}},
        {"00:00:30", "00:03:25", 100, "   -ss 00:00:30    ", {"-ss", "00:00:30"}},
        {"00:00:00", "00:01:00", 100, "     -t 60  ", {"-t", "60"}},
        {"00:00:30", "00:01:00", 100, "   -ss 00:00:30   -t 30  ", {"-ss", "00:00:30", "-t", "30"}},
        {"00:00:00", "00:03:25", 150, "       -vol 306", {"-vol", "306"}},
        {"00:00:00", "00:03:25", 25, "       -vol 181", {"-vol", "181"}},
        {"00:00:00", "00:03:25", 400, "       -vol 556", {"-vol", "556"}},
    };
    plan_.keepCover = false;
    for (const auto& c : cases) {
        CMediaRecord task("/Music/a.avi", "00:03:25");
        task.trimStart = c.start;
        task.trimEnd = c.end;
        const EncoderCommand command =
            Build(MakeProfile("mp3lame", "mp3", 128, 44100, 2, c.volume), task);
        EXPECT_EQ(command.text,
                  "\"/App/codecs/coder\" -i \"/Music/a.avi\" -vn -ar 44100 -ac 2 "
                  "-ab 128000" +
                      std::string(c.slots) + kMp3TagText + " \"/Out/a.mp3\"")
            << c.start << " " << c.end << " " << c.volume;
        // The slot words sit between the ten fixed words (ending with "128000") and the MP3 tag
        // words plus the output path.
        const std::vector<std::string> words(command.args.begin() + 10,
                                             command.args.end() - 1 - kMp3TagWordCount);
        EXPECT_EQ(words, c.words);
    }
}

// The cover picture is mapped only where the format holds one and the plan
// keeps covers; there a start goes before the input, so the picture (time 0)
// is not cut away with the skipped part.
TEST_F(EncoderCommandTest, CoverWordsOnlyWhereTheFormatHoldsAPicture) {
    // The format check ignores case ("MP3" maps the cover), and alac in m4a keeps the cover too.
    // With a cover, the words after the input map the audio stream and the optional video streams
    // and copy the picture. "-vn" is then left out.
    const struct {
        const char* oac;
        const char* format;
        bool keepCover;
        bool mapsCover;
    } cases[] = {
        {"mp3lame", "mp3", true, true},   {"m4a", "m4a", true, true},
        {"m4a", "m4r", true, true},       {"flac", "flac", true, true},
        {"alac", "m4a", true, true},      {"mp3lame", "MP3", true, true},
        {"mp3lame", "mp3", false, false}, {"flac", "flac", false, false},
        {"vorbis", "ogg", true, false},   {"opus", "opus", true, false},
        {"wav", "wav", true, false},      {"aac", "aac", true, false},
        {"wmav2", "wma", true, false},    {"ac3", "ac3", true, false},
    };
    for (const auto& c : cases) {
        CMediaRecord task("/Music/a.mp3", "00:03:25");
        task.trimStart = "00:00:30";
        plan_.keepCover = c.keepCover;
        const EncoderCommand command = Build(MakeProfile(c.oac, c.format), task);
        const std::string& text = command.text;
        const std::string source = " -i \"/Music/a.mp3\"";
        if (c.mapsCover) {
            EXPECT_TRUE(
                text.starts_with("\"/App/codecs/coder\" -ss 00:00:30" + source + kCoverText))
                << c.format << ": " << text;
            EXPECT_EQ(std::vector<std::string>(command.args.begin(), command.args.begin() + 5),
                      (std::vector<std::string>{"-n", "-ss", "00:00:30", "-i", "/Music/a.mp3"}));
            // There is exactly one -ss: the early one takes the place of the slot copy rather than
            // adding a second.
            EXPECT_EQ(std::count(command.args.begin(), command.args.end(), "-ss"), 1);
            EXPECT_EQ(std::count(command.args.begin(), command.args.end(), "-vn"), 0);
        } else {
            EXPECT_TRUE(text.starts_with("\"/App/codecs/coder\"" + source + " -vn "))
                << c.format << ": " << text;
            // Without a cover, the start stays in its slot after the audio clause.
            EXPECT_NE(text.find("   -ss 00:00:30  "), std::string::npos) << text;
            EXPECT_EQ(std::count(command.args.begin(), command.args.end(), "-map"), 0);
        }
        // Every command carries the tags; MP3 in ID3v2.4.
        const bool mp3 = std::string(c.format) == "mp3" || std::string(c.format) == "MP3";
        // An m4r output is written with an m4a extension, so the expected ending swaps it.
        EXPECT_TRUE(text.ends_with((mp3 ? kMp3TagText : kTagText) + " \"/Out/a." +
                                   (std::string(c.format) == "m4r" ? "m4a" : c.format) + "\""))
            << text;
    }
}

// At 44100 and 32000 Hz, 256 kbit/s passes unchanged. At lower rates the bitrate is lowered only
// above a ceiling: 192 at 22050 Hz becomes 180000 while 128 stays 128000. 128 at 11025 Hz becomes
// 100000, and 96 at 8000 Hz becomes 84000.
TEST_F(EncoderCommandTest, VorbisBitrateIsLoweredOnlyWhereLibvorbisRefusesIt) {
    const struct {
        int rate, kbps;
        const char* bits;
    } cases[] = {{44100, 256, "256000"}, {32000, 256, "256000"}, {22050, 192, "180000"},
                 {22050, 128, "128000"}, {11025, 128, "100000"}, {8000, 96, "84000"}};
    for (const auto& c : cases) {
        CMediaRecord task("/Music/a.wav", "00:03:25");
        const EncoderCommand command = Build(MakeProfile("vorbis", "ogg", c.kbps, c.rate), task);
        const auto at = std::find(command.args.begin(), command.args.end(), "-b:a");
        ASSERT_NE(at, command.args.end());
        EXPECT_EQ(*(at + 1), c.bits) << c.rate << " " << c.kbps;
    }
}

TEST_F(EncoderCommandTest, WmaPacketSizeOnlyForAsfOutputs) {
    CMediaRecord task("/Music/a.wav", "00:03:25");
    EncoderCommand command = Build(MakeProfile("wmav2", "wma", 192), task);
    auto at = std::find(command.args.begin(), command.args.end(), "-packet_size");
    ASSERT_NE(at, command.args.end());
    // The expected size is the one WmaPacketSize gives for 44100 Hz, 192 kbit/s and version-2
    // frames.
    EXPECT_EQ(*(at + 1), std::to_string(WmaPacketSize(44100, 192, false)));
    command = Build(MakeProfile("wmav2", "mkv", 192), task);  // another container: no ASF option
    EXPECT_EQ(std::find(command.args.begin(), command.args.end(), "-packet_size"),
              command.args.end());
}

// Bit/s and the encoder's volume level are computed in 64 bits, so values at
// the ends of the record's range give the exact figures, not wrapped ones.
TEST_F(EncoderCommandTest, ExtremeBitratesAndVolumesAreNotWrapped) {
    const struct {
        int bitrate;
        int volume;
        const char* bits;
        const char* level;
    } cases[] = {
        {2147483, 100, "2147483000", nullptr},
        {2147484, 100, "2147484000", nullptr},
        {INT32_MAX, INT32_MAX, "2147483647000", "2147483803"},
        {INT32_MIN, INT32_MIN, "-2147483648000", "-2147483492"},
    };
    for (const auto& c : cases) {
        CMediaRecord task("/Music/a.wav", "00:01:00");
        const EncoderCommand command =
            Build(MakeProfile("mp3lame", "mp3", c.bitrate, 44100, 2, c.volume), task);
        const auto at = std::find(command.args.begin(), command.args.end(), "-ab");
        ASSERT_NE(at, command.args.end());
        EXPECT_EQ(*(at + 1), c.bits) << c.bitrate;
        const auto vol = std::find(command.args.begin(), command.args.end(), "-vol");
        if (c.level == nullptr) {
            EXPECT_EQ(vol, command.args.end());
        } else {
            ASSERT_NE(vol, command.args.end());
            EXPECT_EQ(*(vol + 1), c.level) << c.volume;
        }
    }
}

// The media type compare ignores case ("Audio" builds a command). Any other type gives an empty
// text, program and argument vector.
TEST_F(EncoderCommandTest, MediaTypeOtherThanAudioGivesNoCommand) {
    ProfileRecord profile = MakeProfile();
    enginetest::SetField(profile.mediaType, "Audio");
    CMediaRecord task("/Music/a.avi", "00:03:25");
    EXPECT_FALSE(Build(profile, task).text.empty());
    enginetest::SetField(profile.mediaType, "video");
    const EncoderCommand command = Build(profile, task);
    EXPECT_TRUE(command.text.empty());
    EXPECT_TRUE(command.program.empty());
    EXPECT_TRUE(command.args.empty());
    EXPECT_EQ(task.outputPath, "/Out/a.mp3");  // the output name is still settled
}

TEST_F(EncoderCommandTest, OutputFolderGetsOneSlash) {
    CMediaRecord task("/Music/a.avi", "00:03:25");
    EXPECT_EQ(Build(MakeProfile(), task, "/Out/").encoderOutputPath, "/Out/a.mp3");
    EXPECT_EQ(Build(MakeProfile(), task, "/Out").encoderOutputPath, "/Out/a.mp3");
}

TEST_F(EncoderCommandTest, PathsThatCouldReadAsOptionsKeepEveryByte) {
    CMediaRecord task("-x; $(touch y) `z` \"q\".wav", "00:00:05");
    const EncoderCommand command = Build(MakeProfile(), task, "-out");
    EXPECT_EQ(command.args[2], "file:-x; $(touch y) `z` \"q\".wav");
    EXPECT_EQ(command.args.back(), "file:-out/-x; $(touch y) `z` \"q\".mp3");
    EXPECT_EQ(task.outputPath, "-out/-x; $(touch y) `z` \"q\".mp3");
    EXPECT_EQ(EncoderPathArgument("/abs/-a.wav"), "/abs/-a.wav");
    EXPECT_EQ(EncoderPathArgument("http:x.wav"), "file:http:x.wav");
}

// "(n)" goes before the last extension, counting from 1 until neither a file nor a folder has that
// name.
TEST(MakeUniquePathTest, CountsUpPastEveryExistingName) {
    TempFolder temp;
    const std::string out = temp.Path();
    EXPECT_EQ(MakeUniquePath(out + "a.mp3"), out + "a.mp3");
    WriteFile(out + "a.mp3", "x");
    WriteFile(out + "a(1).mp3", "x");
    EXPECT_EQ(MakeUniquePath(out + "a.mp3"), out + "a(2).mp3");
    mkdir((out + "a(2).mp3").c_str(), 0755);  // a folder of that name counts too
    EXPECT_EQ(MakeUniquePath(out + "a.mp3"), out + "a(3).mp3");
    // Candidates come from the path given, not from the previous candidate.
    EXPECT_EQ(MakeUniquePath(out + "a(1).mp3"), out + "a(1)(1).mp3");
    WriteFile(out + "noext", "x");
    EXPECT_EQ(MakeUniquePath(out + "noext"), out + "noext(1)");
    // A dot in a folder's name is no extension.
    mkdir((out + "d.x").c_str(), 0755);
    WriteFile(out + "d.x/noext", "x");
    EXPECT_EQ(MakeUniquePath(out + "d.x/noext"), out + "d.x/noext(1)");
}

// With a.mp3 and a(1).mp3 present, both the encoder path and the task path become a(2).mp3.
TEST_F(EncoderCommandTest, ExistingOutputsAreNeverReused) {
    TempFolder temp;
    WriteFile(temp.Path() + "a.mp3", "keep");
    WriteFile(temp.Path() + "a(1).mp3", "keep");
    CMediaRecord task("/Music/a.avi", "00:03:25");
    const EncoderCommand command = Build(MakeProfile(), task, temp.Path());
    EXPECT_EQ(command.encoderOutputPath, temp.Path() + "a(2).mp3");
    EXPECT_EQ(task.outputPath, temp.Path() + "a(2).mp3");
}

// The encoder writes .m4a while the task records .m4r. Each name is made unique against its own
// extension. Here a.m4a taken gives a(1).m4a, and a.m4r plus a(1).m4r taken give a(2).m4r, so the
// two numbers can differ.
TEST_F(EncoderCommandTest, M4rIsWrittenAsM4aAndNamedM4r) {
    TempFolder temp;
    CMediaRecord task("/Music/a.avi", "00:03:25");
    EncoderCommand command = Build(MakeProfile("aac", "m4r"), task, temp.Path());
    EXPECT_EQ(command.encoderOutputPath, temp.Path() + "a.m4a");
    EXPECT_EQ(task.outputPath, temp.Path() + "a.m4r");
    EXPECT_TRUE(command.text.ends_with(" \"" + temp.Path() + "a.m4a\""));

    WriteFile(temp.Path() + "a.m4a", "x");
    WriteFile(temp.Path() + "a.m4r", "x");
    WriteFile(temp.Path() + "a(1).m4r", "x");
    command = Build(MakeProfile("aac", "m4r"), task, temp.Path());
    EXPECT_EQ(command.encoderOutputPath, temp.Path() + "a(1).m4a");
    EXPECT_EQ(task.outputPath, temp.Path() + "a(2).m4r");
}

}  // namespace
}  // namespace engine
