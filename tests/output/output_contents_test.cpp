// What the converted files hold, with the real encoder: the bitrate each
// shipped profile names, the tags of every kind of source in every kind of
// output, and cover pictures (kept where the format holds one, never taken
// from a real video). Checked with ffprobe.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/media_run.h"
#include "converter/engine/encoder/encoder_command.h"
#include "engine/batch_run.h"
#include "engine/engine_test_support.h"
#include "platform/program_folder.h"
#include "presetlib/profile_record.h"

namespace {

namespace fs = std::filesystem;
using engine::CMediaRecord;

using mediatest::ProberPath;
using mediatest::RunProgram;
using mediatest::RunResult;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The tags of the file, the container's and its audio stream's (not those of
// a picture: an MP3 picture's "comment" is its kind), keys in lower case.
std::map<std::string, std::string> TagsOf(const std::string& path) {
    const RunResult probe =
        RunProgram(ProberPath(), {"-v", "error", "-select_streams", "a", "-show_entries",
                                  "format_tags:stream_tags", "-of", "flat", path});
    std::map<std::string, std::string> tags;
    for (const std::string& line : Lines(probe.output)) {
        // format.tags.title="..." or streams.stream.0.tags.title="..."
        const std::size_t at = line.find(".tags.");
        const std::size_t equals = line.find("=\"");
        if (at == std::string::npos || equals == std::string::npos || line.back() != '"') continue;
        std::string key = line.substr(at + 6, equals - at - 6);
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        tags.emplace(key, line.substr(equals + 2, line.size() - equals - 3));
    }
    return tags;
}

struct Streams {
    int audio = 0;
    int video = 0;     // every video stream, pictures included
    int pictures = 0;  // video streams marked as the attached picture
    std::string size;  // "WxH" of the last picture
};

Streams StreamsOf(const std::string& path) {
    const RunResult probe =
        RunProgram(ProberPath(), {"-v", "error", "-show_entries",
                                  "stream=codec_type,width,height:stream_disposition=attached_pic",
                                  "-of", "csv=p=0", path});
    Streams streams;
    for (const std::string& line : Lines(probe.output)) {
        if (line.starts_with("audio")) ++streams.audio;
        if (!line.starts_with("video")) continue;
        ++streams.video;
        // video,W,H,attached_pic
        std::vector<std::string> fields;
        std::string field;
        for (char c : line + ",") {
            if (c == ',') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        if (fields.size() >= 4 && fields[3] == "1") {
            ++streams.pictures;
            streams.size = fields[1] + "x" + fields[2];
        }
    }
    return streams;
}

double DurationOf(const std::string& path) {
    const RunResult probe = RunProgram(
        ProberPath(), {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    return std::atof(probe.output.c_str());
}

// Makes `path` with the encoder from lavfi `sources` and `args`; a failure
// shows what the encoder said.
bool MakeWithCoder(const std::string& path, const std::vector<std::string>& sources,
                   const std::vector<std::string>& args) {
    std::string failure;
    const bool made = mediatest::MakeMedia(path, sources, args, &failure);
    EXPECT_TRUE(made) << failure;
    return made;
}

class OutputContentsTest : public testing::Test {
protected:
    void SetUp() override {
        enginetest::InstallRealCoder(temp_.Path());
        int leftOut = -1;
        profiles_ = mediatest::ShippedProfiles(&leftOut);
        ASSERT_EQ(leftOut, 0);
        ASSERT_GT(profiles_.size(), 0u);
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    // The first shipped profile that writes `format` with codec keyword `keyword`.
    const ProfileRecord& Shipped(const std::string& format, const std::string& keyword) {
        for (const ProfileRecord& profile : profiles_) {
            if (profile.format == format && engine::CodecKeyword(profile) == keyword) {
                return profile;
            }
        }
        ADD_FAILURE() << "no shipped profile writes " << format << " with " << keyword;
        return profiles_[0];
    }

    // Converts `tasks` with `profile` into `folder` (made here); true when every task is done.
    bool Convert(std::vector<CMediaRecord*> tasks, const ProfileRecord& profile,
                 const std::string& folder, bool keepCover = true) {
        fs::create_directories(folder);
        engine::ConversionPlan plan = engine::MakeConversionPlan(std::move(tasks), folder, profile);
        plan.keepCover = keepCover;
        enginetest::RunRecorder observer;
        const enginetest::BatchRun run = enginetest::RunOneJob(plan, observer);
        return run.step == engine::BatchStep::kCompleted && run.failedTasks.empty();
    }

    TempFolder temp_;
    std::vector<ProfileRecord> profiles_;
};

// Every shipped profile whose name gives a bitrate writes that bitrate: 20 s of
// tones and noise, different in each channel (the same signal on both channels
// would compress far below any named rate). CBR encoders within 5 %, WMA within
// 10 % (each WMA frame carries 17 bytes of ASF headers: 6 % at 48 kbit/s),
// VBR and ABR encoders within 20 %.
TEST_F(OutputContentsTest, EveryNamedBitrateIsTheMeasuredOne) {
    const std::string music = temp_.Path() + "music.wav";
    ASSERT_TRUE(
        MakeWithCoder(music,
                      {"aevalsrc=0.25*sin(2*PI*220*t)+0.15*sin(2*PI*554.37*t)"
                       "+0.1*sin(2*PI*1318.5*t)*sin(2*PI*0.5*t)+0.08*(2*random(0)-1)"
                       "|0.25*sin(2*PI*329.63*t)+0.15*sin(2*PI*880*t)"
                       "+0.1*sin(2*PI*1760*t)*sin(2*PI*0.7*t)+0.08*(2*random(1)-1):s=44100:d=20"},
                      {"-c:a", "pcm_s16le"}));
    int measured = 0;
    for (std::size_t i = 0; i < profiles_.size(); ++i) {
        const ProfileRecord& profile = profiles_[i];
        const std::string name = profile.name;
        const std::size_t kbps = name.find(" kbps");
        if (kbps == std::string::npos) continue;  // lossless and PCM profiles name no bitrate
        std::size_t digits = kbps;
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
        const int named = std::atoi(name.substr(digits, kbps - digits).c_str());
        EXPECT_EQ(named, profile.audioBitrate) << name << ": the name and the default differ";

        const std::string keyword = engine::CodecKeyword(profile);
        const double tolerance = keyword == "mp3lame" || keyword == "ac3" || keyword == "mp2" ? 0.05
                                 : keyword == "wmav1" || keyword == "wmav2"                   ? 0.10
                                                                            : 0.20;
        CMediaRecord task(music, "00:00:20");
        const std::string folder = temp_.Path() + "bitrate" + std::to_string(i);
        ASSERT_TRUE(Convert({&task}, profile, folder)) << name;
        const double seconds = DurationOf(task.outputPath);
        ASSERT_GT(seconds, 19.0) << name;
        const double kbitPerSecond = fs::file_size(task.outputPath) * 8.0 / seconds / 1000.0;
        EXPECT_LE(std::abs(kbitPerSecond / named - 1.0), tolerance)
            << name << ": " << kbitPerSecond << " kbit/s";
        std::printf("%-48s named %4d  measured %6.1f kbit/s\n", name.c_str(), named, kbitPerSecond);
        ++measured;
    }
    EXPECT_GE(measured, 20);
}

// Tags of FLAC, MP3 and M4A sources live on the container, those of Ogg and
// Opus on the audio stream; every output gets them in its own tag form, with
// non-ASCII text intact and no container bookkeeping. Pictures go into MP3,
// M4A and FLAC at their size; a film's video never goes anywhere.
TEST_F(OutputContentsTest, TagsAndCoversReachEveryOutput) {
    const std::map<std::string, std::string> tags = {{"title", "Tïtle ☃ «Ωmega»"},
                                                     {"artist", "Björk & Sigur Rós"},
                                                     {"album", "Albüm 日本語"},
                                                     {"album_artist", "Various Ärtists"},
                                                     {"track", "3/12"},
                                                     {"disc", "1/2"},
                                                     {"date", "2021"},
                                                     {"genre", "Électro"},
                                                     {"comment", "Nötes ünd Ümlauts"}};
    std::vector<std::string> tagWords;
    for (const auto& [key, value] : tags) {
        tagWords.push_back("-metadata");
        tagWords.push_back(key + "=" + value);
    }
    const std::string folder = temp_.Path();
    const std::string cover = folder + "cover.jpg";
    ASSERT_TRUE(MakeWithCoder(cover, {"testsrc=size=320x240:rate=1"}, {"-frames:v", "1"}));
    const std::string tone = folder + "tone.wav";
    ASSERT_TRUE(MakeWithCoder(tone,
                              {"sine=frequency=440:duration=2", "sine=frequency=660:duration=2"},
                              {"-filter_complex", "[0:a][1:a]amerge=inputs=2"}));

    struct Source {
        const char* name;
        std::vector<std::string> codec;
        bool cover;
    };
    const Source sources[] = {
        {"flac.flac", {"-c:a", "flac"}, true},     {"mp3.mp3", {"-c:a", "libmp3lame"}, true},
        {"m4a.m4a", {"-c:a", "aac"}, true},        {"ogg.ogg", {"-c:a", "libvorbis"}, false},
        {"opus.opus", {"-c:a", "libopus"}, false},
    };
    std::vector<CMediaRecord> records;
    for (const Source& source : sources) {
        std::vector<std::string> args = {"-i", tone};
        if (source.cover) {
            args.insert(args.end(), {"-i", cover, "-map", "0", "-map", "1", "-c:v", "copy",
                                     "-disposition:v", "attached_pic"});
        }
        args.insert(args.end(), source.codec.begin(), source.codec.end());
        args.insert(args.end(), tagWords.begin(), tagWords.end());
        ASSERT_TRUE(MakeWithCoder(folder + source.name, {}, args)) << source.name;
        records.emplace_back(folder + source.name, "00:00:02");
    }
    // The sources keep their tags where this test means them to be.
    EXPECT_EQ(TagsOf(folder + "ogg.ogg").at("artist"), tags.at("artist"));
    EXPECT_EQ(StreamsOf(folder + "mp3.mp3").pictures, 1);
    // A film: a real video stream, tagged, with audio.
    ASSERT_TRUE(
        MakeWithCoder(folder + "film.mp4", {"testsrc=size=160x120:rate=10:duration=2"},
                      {"-i", tone, "-c:v", "mpeg4", "-c:a", "aac", "-metadata", "title=Film"}));
    records.emplace_back(folder + "film.mp4", "00:00:02");
    // A cover survives a start that cuts the beginning off.
    fs::copy_file(folder + "mp3.mp3", folder + "trimmed.mp3");
    records.emplace_back(folder + "trimmed.mp3", "00:00:02");
    records.back().trimStart = "00:00:01";

    const struct {
        const char* format;
        const char* keyword;
        bool holdsCover;
        std::set<std::string> keys;  // the tags this format keeps
    } outputs[] = {
        {"mp3", "mp3lame", true, {}},
        {"flac", "flac", true, {}},
        {"m4a", "m4a", true, {}},
        {"ogg", "vorbis", false, {}},
        {"opus", "opus", false, {}},
        // RIFF INFO has no album artist and no disc.
        {"wav", "wav", false, {"title", "artist", "album", "track", "date", "genre", "comment"}},
    };
    for (const auto& output : outputs) {
        std::vector<CMediaRecord*> tasks;
        for (CMediaRecord& record : records) tasks.push_back(&record);
        const std::string out = folder + "out-" + output.format;
        ASSERT_TRUE(Convert(tasks, Shipped(output.format, output.keyword), out)) << output.format;
        for (std::size_t s = 0; s < std::size(sources); ++s) {
            const std::string& path = records[s].outputPath;
            SCOPED_TRACE(std::string(sources[s].name) + " -> " + path);
            const auto got = TagsOf(path);
            for (const auto& [key, value] : tags) {
                if (!output.keys.empty() && !output.keys.count(key)) continue;
                EXPECT_EQ(got.count(key) ? got.at(key) : "(missing)", value) << key;
            }
            // An MP4 container's brands and track handler are its own, not tags
            // to carry into other formats.
            for (const char* junk : {"major_brand", "compatible_brands", "minor_version",
                                     "handler_name", "vendor_id"}) {
                if (std::string(output.format) != "m4a") {
                    EXPECT_EQ(got.count(junk), 0u) << junk;
                }
            }
            const Streams streams = StreamsOf(path);
            EXPECT_EQ(streams.audio, 1);
            const bool picture = output.holdsCover && sources[s].cover;
            EXPECT_EQ(streams.pictures, picture ? 1 : 0);
            EXPECT_EQ(streams.video, streams.pictures);
            if (picture) {
                EXPECT_EQ(streams.size, "320x240");
            }
        }
        const Streams film = StreamsOf(records[std::size(sources)].outputPath);
        EXPECT_EQ(film.audio, 1) << output.format;
        EXPECT_EQ(film.video, 0) << output.format;
        EXPECT_EQ(TagsOf(records[std::size(sources)].outputPath).count("title"), 1u);
        const std::string& trimmed = records.back().outputPath;
        EXPECT_EQ(StreamsOf(trimmed).pictures, output.holdsCover ? 1 : 0) << trimmed;
        EXPECT_NEAR(DurationOf(trimmed), 1.0, 0.1) << trimmed;
    }

    // Covers off: the MP3 and FLAC hold no picture, the tags still come.
    std::vector<CMediaRecord*> covered = {&records[0], &records[1]};
    ASSERT_TRUE(Convert(covered, Shipped("mp3", "mp3lame"), folder + "nocover", false));
    for (const CMediaRecord* record : covered) {
        EXPECT_EQ(StreamsOf(record->outputPath).video, 0) << record->outputPath;
        EXPECT_EQ(TagsOf(record->outputPath).at("title"), tags.at("title"));
    }
}

// A GIF cover cannot go into M4A or FLAC: the file converts without it, and
// an MP3 keeps it.
TEST_F(OutputContentsTest, APictureTheFormatCannotTakeIsLeftOut) {
    const std::string folder = temp_.Path();
    ASSERT_TRUE(MakeWithCoder(folder + "c.gif", {"testsrc=size=64x48:rate=1"}, {"-frames:v", "1"}));
    ASSERT_TRUE(MakeWithCoder(folder + "gif.mp3", {"sine=duration=1"},
                              {"-i", folder + "c.gif", "-map", "0", "-map", "1", "-c:v", "copy",
                               "-disposition:v", "attached_pic", "-metadata", "title=Gif"}));
    const struct {
        const char* format;
        const char* keyword;
        int pictures;
    } cases[] = {{"m4a", "m4a", 0}, {"flac", "flac", 0}, {"mp3", "mp3lame", 1}};
    for (const auto& c : cases) {
        CMediaRecord task(folder + "gif.mp3", "00:00:01");
        ASSERT_TRUE(Convert({&task}, Shipped(c.format, c.keyword), folder + c.format)) << c.format;
        const Streams streams = StreamsOf(task.outputPath);
        EXPECT_EQ(streams.audio, 1) << c.format;
        EXPECT_EQ(streams.pictures, c.pictures) << c.format;
        EXPECT_EQ(TagsOf(task.outputPath).at("title"), "Gif") << c.format;
    }
}

// The new profiles write what they are named for.
TEST_F(OutputContentsTest, OpusAndAppleLosslessProfilesConvert) {
    const std::string tone = temp_.Path() + "tone.wav";
    ASSERT_TRUE(enginetest::MakeTone(tone, 2));
    const struct {
        const char* format;
        const char* keyword;
        const char* codec;
        const char* rate;
    } cases[] = {{"opus", "opus", "opus", "48000"}, {"m4a", "alac", "alac", "44100"}};
    for (const auto& c : cases) {
        CMediaRecord task(tone, "00:00:02");
        ASSERT_TRUE(Convert({&task}, Shipped(c.format, c.keyword), temp_.Path() + c.codec));
        EXPECT_TRUE(task.outputPath.ends_with(std::string(".") + c.format)) << task.outputPath;
        const RunResult probe = RunProgram(
            ProberPath(), {"-v", "error", "-select_streams", "a", "-show_entries",
                           "stream=codec_name,sample_rate", "-of", "csv=p=0", task.outputPath});
        EXPECT_EQ(probe.output, std::string(c.codec) + "," + c.rate + "\n");
    }
}

}  // namespace
