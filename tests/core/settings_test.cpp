/*
 * Checks how settings are read from and written to Config.ini through CIni: the rules for reading
 * integers and yes/no values, the defaults for a missing file or key, and the forms written back.
 * Saving replaces values in place, keeps every other line, and appends an [Output] section with
 * its defaults. It refuses texts with line breaks and files that are not regular files. The last
 * two tests choose where Config.ini lives, in the program folder or under XDG_CONFIG_HOME, and
 * reset that state afterwards.
 */
#include "converter/core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>

#include "common/temp_folder.h"
#include "converter/core/ini.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder, with Config.ini as the file under test; the file does
// not exist until a test writes it.
class SettingsTest : public testing::Test {
protected:
    void WriteConfig(const std::string& text) { WriteFile(path_, text); }
    std::string ReadConfig() const { return ReadFile(path_); }
    // What a close of the main window writes after the start-up read.
    Settings LoadAndSave() {
        CIni ini(path_);
        Settings s = LoadSettings(ini);
        SaveSettings(ini, s);
        return s;
    }

    // Declared before root_ and path_, which are built from it in declaration order.
    TempFolder folder_;
    const fs::path root_{folder_.PathWithoutSlash()};
    const std::string path_ = folder_ / "Config.ini";
};

// An empty value gives the default. Leading blanks are skipped and reading stops at the first
// non-digit. Text without digits, and any sign, give 0 rather than the default, and too large a
// number stops at INT_MAX.
TEST(IniValues, IntegersReadAsUnsignedDecimal) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"", 4},       {"5", 5},  {"  6", 6}, {"\t7x", 7}, {"abc", 0},
        {"12abc", 12}, {"-3", 0}, {"+3", 0},  {"0", 0},    {"99999999999999", INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseIniInt(c.value, 4), c.expected) << c.value;
    // Only the first 63 characters count.
    EXPECT_EQ(ParseIniInt(std::string(63, '0') + "7", 4), 0);
    EXPECT_EQ(ParseIniInt(std::string(62, '0') + "7", 4), 7);
}

// An empty value, and yes or true in any ASCII case, read as true, as does any value whose leading
// number is not zero, such as 007, -1 or 3rd. Zero in any spelling, and every other word, on
// included, read as false.
TEST(IniValues, YesNoValues) {
    struct Case {
        const char* value;
        bool expected;
    } cases[] = {
        {"", true},       {"1", true},    {"2", true},   {"-1", true},    {" 1", true},
        {"YES", true},    {"True", true}, {"yes", true}, {"TRUE", true},  {"007", true},
        {"3rd", true},    {"0", false},   {"00", false}, {"-0", false},   {"no", false},
        {"false", false}, {"off", false}, {"on", false}, {"yess", false}, {"+", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseIniBool(c.value), c.expected) << c.value;
    // Past the first 63 characters the 1 is not seen, so the value reads as zero.
    EXPECT_FALSE(ParseIniBool(std::string(63, '0') + "1"));
}

// With no file every value is the default, and GetString gives the caller's fallback. The saved
// values, including UTF-8, a dollar sign, an apostrophe and double quotes, must come back equal.
TEST_F(SettingsTest, MissingFileGivesDefaultsAndSavingCreatesIt) {
    CIni ini(path_);
    Settings s = LoadSettings(ini);
    EXPECT_EQ(s, Settings{});
    EXPECT_EQ(s.skin, "Default");
    EXPECT_EQ(s.videoDriver, 4);
    EXPECT_TRUE(s.multiThread);
    EXPECT_TRUE(s.openDestDir);
    EXPECT_EQ(ini.GetString("System", "Skin", "fallback"), "fallback");

    s.skin = "Dark Blue";
    s.defOutput = "/home/user/Music/caf\xC3\xA9 $out's \"folder\"/";
    s.defProfile = "MP3 - 192 kbps";
    s.videoDriver = 6;
    s.multiThread = false;
    s.openDestDir = false;
    s.loudness = -16;
    s.loudnessAlbum = true;
    s.replayGainOnly = true;
    EXPECT_TRUE(SaveSettings(ini, s));
    EXPECT_EQ(LoadSettings(CIni(path_)), s);
}

// Only the targets -23, -16 and -14 are kept; any other value, positive or not a number, turns
// loudness off. LoudnessAlbum is read on its own.
TEST_F(SettingsTest, LoudnessIsOffUnlessAnOfferedTarget) {
    EXPECT_EQ(LoadSettings(CIni(path_)).loudness, 0);
    for (const auto& [text, expected] : std::vector<std::pair<const char*, int>>{
             {"-23", -23}, {"-16", -16}, {"-14", -14}, {"-20", 0}, {"loud", 0}, {"16", 0}}) {
        WriteConfig(std::string("[Output]\nLoudness=") + text + "\nLoudnessAlbum=1\n");
        const Settings s = LoadSettings(CIni(path_));
        EXPECT_EQ(s.loudness, expected) << text;
        EXPECT_TRUE(s.loudnessAlbum);
        EXPECT_FALSE(s.replayGainOnly);
    }
}

TEST_F(SettingsTest, ValuesAreReadAndWrittenBackInTheirForms) {
    WriteConfig(
        "[System]\n"
        "Skin=Default\n"
        "DefOutput=/no/such/folder/\n"
        "DefProfile=AAC\n"
        "VideoDriver=opengl\n"
        "MultiThread=\n"
        "[General]\n"
        "OpenDestDir=YES\n");
    Settings s = LoadAndSave();
    EXPECT_EQ(s.defOutput, "/no/such/folder/");  // used unchanged, checked only at start
    // opengl has no leading digits, so it reads as 0, and an empty MultiThread reads as yes.
    EXPECT_EQ(s.videoDriver, 0);
    EXPECT_TRUE(s.multiThread);
    EXPECT_TRUE(s.openDestDir);
    // The save writes 0 and 1 for the yes/no keys and numbers in decimal, and it appends an
    // [Output] section holding every output default.
    EXPECT_EQ(ReadConfig(),
              "[System]\n"
              "Skin=Default\n"
              "DefOutput=/no/such/folder/\n"
              "DefProfile=AAC\n"
              "VideoDriver=0\n"
              "MultiThread=1\n"
              "[General]\n"
              "OpenDestDir=1\n"
              "[Output]\n"
              "Loudness=0\n"
              "LoudnessAlbum=0\n"
              "ReplayGainOnly=0\n"
              "KeepFolders=0\n"
              "NamePattern=\n"
              "WhenExists=rename\n"
              "KeepCover=1\n");

    struct Case {
        const char* multiThread;
        const char* openDestDir;
        bool multiExpected;
        bool openExpected;
    } cases[] = {{"2", "True", true, true}, {"0", "off", false, false}, {"no", "1", false, true}};
    for (const auto& c : cases) {
        // ini writes its values before LoadAndSave opens its own CIni. The reads below pass only
        // if ini sees what that other object wrote.
        CIni ini(path_);
        ASSERT_TRUE(ini.WriteString("System", "MultiThread", c.multiThread));
        ASSERT_TRUE(ini.WriteString("General", "OpenDestDir", c.openDestDir));
        Settings read = LoadAndSave();
        EXPECT_EQ(read.multiThread, c.multiExpected) << c.multiThread;
        EXPECT_EQ(read.openDestDir, c.openExpected) << c.openDestDir;
        EXPECT_EQ(ini.GetString("System", "MultiThread", "?"), c.multiExpected ? "1" : "0");
        EXPECT_EQ(ini.GetString("General", "OpenDestDir", "?"), c.openExpected ? "1" : "0");
    }
}

TEST_F(SettingsTest, OutputChoicesLiveInTheirOwnSection) {
    EXPECT_EQ(LoadSettings(CIni(path_)).output, OutputSettings{});  // flat, add a number, covers
    WriteConfig(
        "[System]\n"
        "MultiThread=0\n"
        "[Output]\n"
        "KeepFolders=1\n"
        "NamePattern={artist}/{album}/{track} {title}\n"
        "WhenExists=skip\n"
        "KeepCover=0\n");
    Settings s = LoadAndSave();
    // The fields are, in order: keeping folders, the name pattern, skipping existing output, and
    // keeping covers.
    EXPECT_EQ(s.output, (OutputSettings{true, "{artist}/{album}/{track} {title}", true, false}));
    EXPECT_FALSE(s.multiThread);
    EXPECT_EQ(LoadSettings(CIni(path_)), s);
    // Anything but "skip" adds a number.
    CIni ini(path_);
    ASSERT_TRUE(ini.WriteString("Output", "WhenExists", "overwrite"));
    EXPECT_FALSE(LoadSettings(ini).output.skipExisting);
}

TEST_F(SettingsTest, WithoutGeneralSectionSystemValuesStillRead) {
    WriteConfig("[System]\nSkin=Classic\nVideoDriver=5\nMultiThread=0\n");
    Settings s = LoadSettings(CIni(path_));
    EXPECT_EQ(s.skin, "Classic");
    EXPECT_EQ(s.videoDriver, 5);
    EXPECT_FALSE(s.multiThread);
    EXPECT_TRUE(s.openDestDir);
}

// The Recent section, the comments, the blank lines and the unknown Language and Window keys must
// all come out unchanged. Only the four values change in place, and the [Output] section is added
// at the end.
TEST_F(SettingsTest, SavingKeepsEveryOtherLine) {
    const std::string before =
        "; settings of Quillon Audio Converter\n"
        "[Recent]\n"
        "File1=/music/a.flac\n"
        "\n"
        "[System]\n"
        "Skin=Classic\n"
        "# a comment between keys\n"
        "DefOutput=\n"
        "DefProfile=Old Profile\n"
        "Language=1\n"
        "VideoDriver=4\n"
        "MultiThread=1\n"
        "\n"
        "[General]\n"
        "OpenDestDir=1\n"
        "Window=12,34\n";
    WriteConfig(before);
    CIni ini(path_);
    Settings s = LoadSettings(ini);
    s.defOutput = "/out/";
    s.defProfile = "New Profile";
    s.videoDriver = 5;
    s.openDestDir = false;
    EXPECT_TRUE(SaveSettings(ini, s));
    std::string after = before;
    // 10 is the length of "DefOutput=", so the empty value gains /out/; the counts below are
    // likewise the lengths of the replaced texts.
    after.replace(after.find("DefOutput="), 10, "DefOutput=/out/");
    after.replace(after.find("Old Profile"), 11, "New Profile");
    after.replace(after.find("VideoDriver=4"), 13, "VideoDriver=5");
    after.replace(after.find("OpenDestDir=1"), 13, "OpenDestDir=0");
    after += "[Output]\nLoudness=0\nLoudnessAlbum=0\nReplayGainOnly=0\nKeepFolders=0\nNamePattern=\nWhenExists=rename\nKeepCover=1\n";
    EXPECT_EQ(ReadConfig(), after);
}

// Only a pair of quotes at both ends is removed, before the value is read as a number or yes/no.
// Quotes inside a value, or a value that only ends in one, stay.
TEST_F(SettingsTest, QuotedValuesLoseOnePairOfQuotes) {
    WriteConfig(
        "[System]\n"
        "Skin=\"Dark\"\n"
        "DefOutput=\"/music/my \"best\" out/\"\n"
        "DefProfile=MP3 \"128\"\n"
        "VideoDriver=\"5\"\n"
        "MultiThread=\"0\"\n");
    Settings s = LoadSettings(CIni(path_));
    EXPECT_EQ(s.skin, "Dark");
    EXPECT_EQ(s.defOutput, "/music/my \"best\" out/");
    EXPECT_EQ(s.defProfile, "MP3 \"128\"");
    EXPECT_EQ(s.videoDriver, 5);
    EXPECT_FALSE(s.multiThread);
}

TEST_F(SettingsTest, AConfigThatIsNoRegularFileGivesDefaultsAndStays) {
    // A pipe: reading it would wait for a writer for ever.
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    // Load must give the defaults without waiting on the pipe, and save must fail and leave the
    // pipe in place.
    CIni ini(path_);
    EXPECT_EQ(LoadSettings(ini), Settings{});
    EXPECT_FALSE(SaveSettings(ini, Settings{}));
    EXPECT_EQ(fs::status(path_).type(), fs::file_type::fifo);
}

TEST_F(SettingsTest, LongTextsAreReadWhole) {
    std::string folder = "/" + std::string(3000, 'x') + "/";
    WriteConfig("[System]\nDefOutput=" + folder + "\n");
    EXPECT_EQ(LoadSettings(CIni(path_)).defOutput, folder);
}

TEST_F(SettingsTest, FailedWritesAreResultsNotCrashes) {
    // A folder that does not exist: nothing can be written, nothing is created.
    CIni missing((root_ / "gone/Config.ini").string());
    EXPECT_FALSE(SaveSettings(missing, Settings{}));
    EXPECT_FALSE(fs::exists(root_ / "gone"));

    // A line break would turn into lines of its own: such a text is refused and
    // the file keeps its old value.
    WriteConfig("[System]\nDefOutput=/safe/\n");
    CIni ini(path_);
    Settings s = LoadSettings(ini);
    // The whole save fails, so neither the new DefOutput nor the OpenDestDir=0 inside it reaches
    // the file.
    s.defOutput = "/evil\n[General]\nOpenDestDir=0";
    EXPECT_FALSE(SaveSettings(ini, s));
    EXPECT_EQ(ini.GetString("System", "DefOutput", "?"), "/safe/");
    EXPECT_TRUE(LoadSettings(ini).openDestDir);
    // An empty section or key name is refused.
    EXPECT_FALSE(ini.WriteString("", "Key", "v"));
    EXPECT_FALSE(ini.WriteInt("System", "", 1));
}

TEST(SettingsPath, ConfigIniSitsInTheProgramFolderTheUserOwns) {
    TempFolder program;
    // The program folder is global state, so each test resets it to empty when done.
    platform::SetProgramFolder(program.Path());
    EXPECT_EQ(ConfigFilePath(), program / "Config.ini");
    platform::SetProgramFolder("");
}

TEST(SettingsPath, ConfigIniOfAProgramFolderThatCannotBeWrittenIsTheUsers) {
    TempFolder config;
    // A folder that does not exist cannot be written, so the path falls back to XDG_CONFIG_HOME;
    // the variable is removed afterwards.
    setenv("XDG_CONFIG_HOME", config.PathWithoutSlash().c_str(), 1);
    platform::SetProgramFolder("/nonexistent/quillon");
    EXPECT_EQ(ConfigFilePath(), config / "quillon/Config.ini");
    platform::SetProgramFolder("");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
