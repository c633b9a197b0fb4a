// The player's argument list: every option field, its table, and paths that
// must reach the player as single arguments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/preview/player_command_line.h"

using preview::BuildCommandLine;
using preview::PlayerOptions;
using Args = std::vector<std::string>;

namespace {

// The eight arguments that every built line carries right after "-wid" and its value, whatever the
// options say. The tests below index past them with 2 + kFixed.size(), which is 10.
const Args kFixed = {"-quiet", "-slave",        "-identify", "-colorkey",
                     "0x10",   "-nokeepaspect", "-vf-add",   "scale=277:-2,expand=277:216"};

// Concatenates the lists in the order given, so an expected line can be written as its sections:
// window, fixed part, then the option-dependent tail.
Args Join(std::initializer_list<Args> parts) {
    Args all;
    for (const Args& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The arguments between `first` (excluded) and `last` (excluded) of `args`.
Args Between(const Args& args, std::size_t first, std::size_t last) {
    // The slice holds indices first up to last - 1. For example, Between(args, 10, 13) gives
    // args[10], args[11] and args[12].
    return Args(args.begin() + static_cast<long>(first), args.begin() + static_cast<long>(last));
}

}  // namespace

// Every field at its start value: window id 0, no autoload, outputs 0. That turns both outputs
// off, and an empty media argument adds neither "--" nor a path.
TEST(PlayerCommandLine, AllDefaultsGiveNoVideoNoSoundAndNoMedia) {
    PlayerOptions options;
    EXPECT_EQ(BuildCommandLine(options),
              Join({{"-wid", "0"}, kFixed, {"-noautosub", "-novideo", "-nosound"}}));
}

TEST(PlayerCommandLine, FilePreviewShape) {
    PlayerOptions options;
    // The program path is not part of the argument list: the expected line below starts at "-wid".
    options.playerPath = "/opt/q/codecs/player";
    options.windowId = 4194311;
    options.videoOutput = 4;
    options.audioOutput = 2;
    // The blank inside the path must survive as part of one argument after "--".
    options.mediaArgument = "/home/u/My Videos/clip.avi";
    EXPECT_EQ(BuildCommandLine(options),
              Join({{"-wid", "4194311"},
                    kFixed,
                    {"-noautosub", "-vo", "gl,xv,x11", "-ao", "pulse,alsa,null", "--",
                     "/home/u/My Videos/clip.avi"}}));
}

TEST(PlayerCommandLine, PriorityIsNeverPassedAndMapsToNiceValues) {
    struct Case {
        int priority;
        int nice;
        bool needsPrivilege;
    };
    // Levels 0, 1 and 2 give nice values 19, 10 and 0 without privilege. Levels 3 to 5 give 0 and
    // need privilege. The out-of-range values 6 and -1 fall back to 0 without it.
    const Case cases[] = {{0, 19, false}, {1, 10, false}, {2, 0, false}, {3, 0, true},
                          {4, 0, true},   {5, 0, true},   {6, 0, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        PlayerOptions options;
        options.processPriority = c.priority;
        for (const std::string& arg : BuildCommandLine(options)) {
            // Whatever the level, no argument mentions priority; it is applied to the process, not
            // passed to the player.
            EXPECT_EQ(arg.find("-priority"), std::string::npos) << c.priority;
        }
        // The flag is seeded with the opposite of the expected answer. That proves NiceValueOf
        // writes it in every case instead of leaving it alone.
        bool needsPrivilege = !c.needsPrivilege;
        EXPECT_EQ(preview::NiceValueOf(c.priority, &needsPrivilege), c.nice) << c.priority;
        EXPECT_EQ(needsPrivilege, c.needsPrivilege) << c.priority;
    }
}

TEST(PlayerCommandLine, VideoAndAudioOutputTables) {
    struct Case {
        int value;
        Args video;
        Args audio;
    };
    // Value 0 and out-of-range values (7, -3) switch both outputs off. Audio has only the values 1
    // to 3 mapped, so 4 to 6 give "-nosound" while video still gets a driver list.
    const Case cases[] = {
        {0, {"-novideo"}, {"-nosound"}},
        {1, {"-vo", "null"}, {"-ao", "null"}},
        {2, {"-vo", "xv,gl,x11"}, {"-ao", "pulse,alsa,null"}},
        {3, {"-vo", "xv,gl,x11"}, {"-ao", "alsa"}},
        {4, {"-vo", "gl,xv,x11"}, {"-nosound"}},
        {5, {"-vo", "gl_tiled,gl,xv,x11"}, {"-nosound"}},
        {6, {"-vo", "xv,gl,x11"}, {"-nosound"}},
        {7, {"-novideo"}, {"-nosound"}},
        {-3, {"-novideo"}, {"-nosound"}},
    };
    for (const Case& c : cases) {
        PlayerOptions options;
        options.videoOutput = c.value;
        options.audioOutput = c.value;
        const Args args = BuildCommandLine(options);
        // 2 for "-wid N", plus 8 fixed, plus 1 for "-noautosub", makes 11. With no media argument,
        // the line ends at the audio option, so the tail is exactly video then audio.
        const std::size_t start = 2 + kFixed.size() + 1;  // after -wid N, fixed, -noautosub
        EXPECT_EQ(Between(args, start, args.size()), Join({c.video, c.audio})) << c.value;
    }
}

TEST(PlayerCommandLine, SubtitleFieldsAndCodePages) {
    PlayerOptions options;
    options.subtitleAutoload = true;
    Args args = BuildCommandLine(options);
    // Autoload swaps "-noautosub" for "-autosub" and always adds "-font", even with an empty font
    // name. So the slice starts at index 10 to include that switch.
    EXPECT_EQ(Between(args, 2 + kFixed.size(), args.size()),
              Args({"-autosub", "-font", "", "-novideo", "-nosound"}));

    options.subtitleFont = "/usr/share/fonts/a font.ttf";
    // Code page 24 maps to "CP1256". It is placed after the font and before the outputs.
    options.subtitleCodePage = 24;
    args = BuildCommandLine(options);
    EXPECT_EQ(Between(args, 2 + kFixed.size(), args.size()),
              Args({"-autosub", "-font", "/usr/share/fonts/a font.ttf", "-subcp", "CP1256",
                    "-novideo", "-nosound"}));

    // The font goes only with autoload.
    options.subtitleAutoload = false;
    options.subtitleCodePage = 0;
    args = BuildCommandLine(options);
    EXPECT_EQ(Between(args, 2 + kFixed.size(), args.size()),
              Args({"-noautosub", "-novideo", "-nosound"}));

    // Indices 1 to 24 name code pages. Index 0 and the out-of-range 25 and -1 have no name, so no
    // "-subcp" is passed.
    const std::pair<int, const char*> pages[] = {{0, ""},
                                                 {1, "Unicode"},
                                                 {2, "UTF-8"},
                                                 {3, "ISO-8859-1"},
                                                 {4, "ISO-8859-15"},
                                                 {5, "ISO-8859-2"},
                                                 {6, "ISO-8859-3"},
                                                 {7, "ISO-8859-4"},
                                                 {8, "ISO-8859-5"},
                                                 {9, "ISO-8859-6"},
                                                 {10, "ISO-8859-7"},
                                                 {11, "ISO-8859-9"},
                                                 {12, "ISO-8859-13"},
                                                 {13, "ISO-8859-14"},
                                                 {14, "ISO-8859-8"},
                                                 {15, "KOI8-R"},
                                                 {16, "KOI8-U/RU"},
                                                 {17, "CP936"},
                                                 {18, "BIG5"},
                                                 {19, "SHIFT-JIS"},
                                                 {20, "CP949"},
                                                 {21, "CP874"},
                                                 {22, "CP1251"},
                                                 {23, "CP1250"},
                                                 {24, "CP1256"},
                                                 {25, ""},
                                                 {-1, ""}};
    for (const auto& [page, name] : pages) {
        options.subtitleCodePage = page;
        args = BuildCommandLine(options);
        // An empty name, from index 0 or an out-of-range index, means the expected line has no
        // "-subcp" pair at all.
        const Args expected = *name ? Args({"-noautosub", "-subcp", name, "-novideo", "-nosound"})
                                    : Args({"-noautosub", "-novideo", "-nosound"});
        EXPECT_EQ(Between(args, 2 + kFixed.size(), args.size()), expected) << page;
    }
}

TEST(PlayerCommandLine, PictureAdjustmentsOnlyWhenSet) {
    PlayerOptions options;
    options.brightness = -20;
    options.hue = 7;
    Args args = BuildCommandLine(options);
    // Only nonzero adjustments appear. With no media argument they close the line, so the last
    // four arguments are the two that were set.
    EXPECT_EQ(Between(args, args.size() - 4, args.size()),
              Args({"-brightness", "-20", "-hue", "7"}));

    options.contrast = 100;
    options.saturation = -100;
    args = BuildCommandLine(options);
    // The order is fixed as brightness, contrast, hue, saturation, not the order of assignment.
    // The limits 100 and -100 pass as they are.
    EXPECT_EQ(Between(args, args.size() - 8, args.size()),
              Args({"-brightness", "-20", "-contrast", "100", "-hue", "7", "-saturation", "-100"}));
}

TEST(PlayerCommandLine, ExtraOptionsSplitAtBlanksOutsideQuotes) {
    // Runs of blanks collapse. Double quotes group a word and are removed, so a quoted pair with
    // nothing inside gives one empty argument.
    const std::pair<std::string, Args> cases[] = {
        {"", {}},
        {"-loop 0", {"-loop", "0"}},
        {"  -fs   -ss 5 ", {"-fs", "-ss", "5"}},
        {"-sub \"/a b/c.srt\" -x", {"-sub", "/a b/c.srt", "-x"}},
        {"-font \"\"", {"-font", ""}},
    };
    for (const auto& [text, words] : cases) {
        EXPECT_EQ(preview::SplitOptionText(text), words) << text;
        PlayerOptions options;
        options.extraOptions = text;
        options.mediaArgument = "/m.avi";
        const Args args = BuildCommandLine(options);
        // 2 + 8 + 3 = 13: "-noautosub", "-novideo" and "-nosound" come before the extra words. The
        // extras then precede "--" and the media path.
        const std::size_t start = 2 + kFixed.size() + 3;
        EXPECT_EQ(Between(args, start, args.size()), Join({words, {"--", "/m.avi"}})) << text;
    }
}

TEST(PlayerCommandLine, HostilePathsStayOneArgumentAfterTheOptionsEnd) {
    // Quotes, shell characters, a leading dash, a tab and a newline. Since arguments go as a list,
    // none of these is quoted or split.
    const std::string paths[] = {
        "/tmp/it's \"quoted\" ; rm -rf ~.avi",
        "-vo null.avi",
        "/tmp/a b/-identify $(reboot) `x`.mp3",
        "/tmp/tab\there\nline.wav",
    };
    for (const std::string& path : paths) {
        PlayerOptions options;
        options.mediaArgument = path;
        options.subtitleAutoload = true;
        options.subtitleFont = path;
        const Args args = BuildCommandLine(options);
        ASSERT_GE(args.size(), 2u);
        // The "--" ends option parsing, so a path like "-vo null.avi" reaches the player as a file
        // name, not as an option.
        EXPECT_EQ(args[args.size() - 2], "--") << path;
        EXPECT_EQ(args.back(), path);
        const auto font = std::find(args.begin(), args.end(), "-font");
        ASSERT_NE(font, args.end());
        // The font takes the same path as its own single argument, right after "-font".
        EXPECT_EQ(*(font + 1), path);
    }
}

TEST(PlayerCommandLine, BuildingTwiceGivesTheSameLine) {
    PlayerOptions options;
    options.subtitleAutoload = true;
    options.extraOptions = "-a b";
    options.mediaArgument = "/x.avi";
    const Args first = BuildCommandLine(options);
    // Building keeps no state between calls: the same options give an identical list.
    EXPECT_EQ(BuildCommandLine(options), first);
    options.subtitleAutoload = false;
    options.extraOptions.clear();
    const Args second = BuildCommandLine(options);
    // Turning autoload off drops "-font", and clearing the extras drops their words, so nothing
    // from the earlier build lingers.
    EXPECT_EQ(std::count(second.begin(), second.end(), "-font"), 0);
    EXPECT_EQ(std::count(second.begin(), second.end(), "-a"), 0);
}
