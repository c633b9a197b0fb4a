// Tags read from the encoder's report on a file.

#include "converter/engine/probe/probe_tags.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine {
namespace {

// Feeds the report one line at a time, with the newlines removed. If done is given, it receives
// whether the scanner considers itself finished.
MediaTags Scan(const std::string& report, bool* done = nullptr) {
    ProbeTagScanner scanner;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) scanner.FeedLine(line);
    if (done) *done = scanner.Done();
    return scanner.Tags();
}

// Only the Input #0 block counts; metadata before it and after Input #1 are ignored. Keys are
// lowered (ARTIST becomes artist), values keep every colon after the first, and a continuation
// line joins with a newline. Chapter and attached-picture tags are left out, and the audio stream
// adds genre but not its title, which the container already has.
TEST(ProbeTagsTest, ContainerTagsWithLongValuesAndNothingFromOtherBlocks) {
    bool done = false;
    const MediaTags tags = Scan(
        "  Metadata:\n"
        "    title           : before the input: not ours\n"
        "Input #0, flac, from 'x.flac':\n"
        "  Metadata:\n"
        "    ARTIST          : A/B\n"
        "    title           : T: with a colon\n"
        "    comment         : line1\n"
        "                    : line2\n"
        "    track           : 3/12\n"
        "  Duration: 00:00:01.00, start: 0.000000, bitrate: 163 kb/s\n"
        "  Chapters:\n"
        "    Chapter #0:0: start 0.000000, end 1.000000\n"
        "      Metadata:\n"
        "        title           : Chapter one\n"
        "  Stream #0:0: Audio: flac, 44100 Hz, mono, s16\n"
        "    Metadata:\n"
        "      title           : stream title\n"
        "      genre           : Jazz\n"
        "  Stream #0:1: Video: mjpeg, none (attached pic)\n"
        "    Metadata:\n"
        "      comment         : Cover (front)\n"
        "At least one output file must be specified\n"
        "Input #1, after: not ours\n",
        &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(tags, (MediaTags{{"artist", "A/B"},
                               {"title", "T: with a colon"},
                               {"comment", "line1\nline2"},
                               {"track", "3/12"},
                               {"genre", "Jazz"}}));
}

// With no container tags, the video stream's title and the second audio stream's album are
// ignored. Only the first audio stream's tags count, with their keys lowered.
TEST(ProbeTagsTest, StreamTagsOfTheFirstAudioStreamWhenTheContainerHasNone) {
    EXPECT_EQ(Scan("Input #0, ogg, from 'x.ogg':\n"
                   "  Duration: 00:00:01.00, start: 0.000000, bitrate: 42 kb/s\n"
                   "  Stream #0:0: Video: theora\n"
                   "    Metadata:\n"
                   "      title           : video\n"
                   "  Stream #0:1(eng): Audio: vorbis, 44100 Hz, mono, fltp, 80 kb/s\n"
                   "    Metadata:\n"
                   "      ARTIST          : OggA\n"
                   "      TITLE           : OT\n"
                   "  Stream #0:2: Audio: vorbis\n"
                   "    Metadata:\n"
                   "      album           : second stream\n"),
              (MediaTags{{"artist", "OggA"}, {"title", "OT"}}));
    // A report with no metadata at all gives no tags.
    EXPECT_TRUE(Scan("Input #0, wav, from 'x.wav':\n"
                     "  Duration: 00:00:01.00, bitrate: 705 kb/s\n"
                     "  Stream #0:0: Audio: pcm_s16le\n")
                    .empty());
}

}  // namespace
}  // namespace engine
