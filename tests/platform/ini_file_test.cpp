/*
 * Tests ReadProfileString and WriteProfileString, which read and set one key of an INI-style
 * settings file. Section and key names match without regard to case or surrounding blanks, the
 * first section of a name is the one used, and lines starting with ';' or '#' are comments. A
 * write changes only the value, or adds the key or section, and keeps the file's line endings,
 * permissions and symlinks. After every failure the tests check that the old content stays and no
 * extra file is left in the folder. Leftover temporaries named after the file with a ".tmp" suffix
 * are removed by the next write unless another writer holds a lock on them.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "platform/directory.h"

namespace {

using platform::ReadProfileString;
using platform::WriteProfileString;

// Lists every entry of the folder with the "*" pattern, so a leftover temporary shows up in the
// comparisons.
std::vector<std::string> FolderNames(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : platform::ListDirectory(folder.Path(), "*")) {
        names.push_back(entry.name);
    }
    return names;
}

// Each test gets a fresh folder; Config.ini inside it does not exist until a test writes it.
class IniFileTest : public testing::Test {
protected:
    TempFolder folder;
    std::string path = folder / "Config.ini";
};

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCase) {
    // Names and values are trimmed of blanks and tabs, and a value keeps any '=' after the first
    // one. CRLF endings are accepted, and a bracketed name is trimmed too.
    WriteFile(path,
              "\xEF\xBB\xBF[System]\n"
              "Skin=Default\n"
              "  defOutput =  /home/me/out dir  \t\n"
              ";VideoDriver=9\n"
              "# MultiThread=0\n"
              "Equation=a=b\n"
              "Empty=\n"
              "Skin=second copy\n"
              "[ General ]\r\n"
              "OpenDestDir=1\r\n"
              "[system]\n"
              "VideoDriver=5\n");
    // "system"/"SKIN" finds "Skin=Default", the first of the two Skin lines in that section.
    EXPECT_EQ(ReadProfileString(path, "system", "SKIN"), "Default");
    EXPECT_EQ(ReadProfileString(path, "System", "DefOutput"), "/home/me/out dir");
    EXPECT_EQ(ReadProfileString(path, "System", "Equation"), "a=b");
    EXPECT_EQ(ReadProfileString(path, "System", "Empty"), "");
    EXPECT_EQ(ReadProfileString(path, "GENERAL", "opendestdir"), "1");
    // Comments are no keys; the first section of a name is the one that counts.
    EXPECT_EQ(ReadProfileString(path, "System", "VideoDriver"), std::nullopt);
    EXPECT_EQ(ReadProfileString(path, "System", "MultiThread"), std::nullopt);
    EXPECT_EQ(ReadProfileString(path, "General", "Skin"), std::nullopt);
    EXPECT_EQ(ReadProfileString(path, "Missing", "Skin"), std::nullopt);
    // A missing file reads as no value, not as an error.
    EXPECT_EQ(ReadProfileString(folder / "none.ini", "System", "Skin"), std::nullopt);
}

TEST_F(IniFileTest, ReplacesTheValueInPlaceKeepingEverythingElse) {
    const std::string before =
        "; settings\r\n"
        "[System]\r\n"
        "Skin = Default\r\n"
        "# keep me\r\n"
        "DefOutput=/old\r\n"
        "\r\n"
        "[General]\r\n"
        "OpenDestDir=1";
    WriteFile(path, before);
    // Only the value text changes; the " = " spacing of the existing line stays.
    EXPECT_TRUE(WriteProfileString(path, "SYSTEM", "skin", "Blue Night"));
    EXPECT_TRUE(WriteProfileString(path, "general", "OPENDESTDIR", "0"));
    // The CRLF endings are kept, and no line break is added after the last line.
    EXPECT_EQ(ReadFile(path),
              "; settings\r\n"
              "[System]\r\n"
              "Skin = Blue Night\r\n"
              "# keep me\r\n"
              "DefOutput=/old\r\n"
              "\r\n"
              "[General]\r\n"
              "OpenDestDir=0");
    // The write leaves no temporary beside the file.
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"Config.ini"}));
}

TEST_F(IniFileTest, AddsAMissingKeyAtTheEndOfItsSection) {
    WriteFile(path,
              "[System]\n"
              "Skin=Default\n"
              "; about General\n"
              "\n"
              "[General]\n"
              "OpenDestDir=1\n");
    // The new key goes after the section's last key, before the comment and blank line that
    // precede the next section.
    EXPECT_TRUE(WriteProfileString(path, "System", "DefProfile", "MP3 - 128 kbps"));
    // The last section's new key is appended at the end of the file.
    EXPECT_TRUE(WriteProfileString(path, "General", "Extra", "x"));
    EXPECT_EQ(ReadFile(path),
              "[System]\n"
              "Skin=Default\n"
              "DefProfile=MP3 - 128 kbps\n"
              "; about General\n"
              "\n"
              "[General]\n"
              "OpenDestDir=1\n"
              "Extra=x\n");
}

TEST_F(IniFileTest, CreatesTheSectionAndTheFile) {
    EXPECT_TRUE(WriteProfileString(path, "System", "Skin", "Default"));
    EXPECT_EQ(ReadFile(path), "[System]\nSkin=Default\n");

    WriteFile(path, "[System]\r\nSkin=Default");  // no line break at the end
    // A file without a final line break gets one in its own CRLF style before the new section.
    EXPECT_TRUE(WriteProfileString(path, "General", "OpenDestDir", "1"));
    EXPECT_EQ(ReadFile(path), "[System]\r\nSkin=Default\r\n[General]\r\nOpenDestDir=1\r\n");

    WriteFile(path, "[Empty]\n[System]\nSkin=x\n");
    // An empty section directly followed by another gets its key right after its header.
    EXPECT_TRUE(WriteProfileString(path, "empty", "Key", "v"));
    EXPECT_EQ(ReadFile(path), "[Empty]\nKey=v\n[System]\nSkin=x\n");
}

TEST_F(IniFileTest, ValuesComeBackAsWritten) {
    for (const std::string value :
         {"", "two words", "say \"hi\"", "\"open", "a=b;c#d", "-leading", "ünïcödé 音楽",
          "$(reboot)", "C:\\old\\path", "[not a section]"}) {
        ASSERT_TRUE(WriteProfileString(path, "System", "Value", value)) << value;
        EXPECT_EQ(ReadProfileString(path, "System", "Value"), value);
    }
    // Each write replaced the same key, so one line remains, and a bracketed value is not taken as
    // a header.
    EXPECT_EQ(ReadFile(path), "[System]\nValue=[not a section]\n");
}

// Names are trimmed alike when written and when looked up: writing again
// replaces the value, and every spelling of the name reads it back.
TEST_F(IniFileTest, NamesWithSurroundingBlanksAreOneName) {
    for (int round = 0; round < 3; ++round) {
        // Names are stored trimmed, so all three writes hit one key.
        ASSERT_TRUE(WriteProfileString(path, " System\t", "  Skin ", "v" + std::to_string(round)));
    }
    EXPECT_EQ(ReadFile(path), "[System]\nSkin=v2\n");
    EXPECT_EQ(ReadProfileString(path, " System\t", "  Skin "), "v2");
    EXPECT_EQ(ReadProfileString(path, "System", "Skin"), "v2");
    EXPECT_EQ(ReadProfileString(path, "system ", " skin"), "v2");
}

// A value with leading blanks written again and again leaves the file as the
// first write made it.
TEST_F(IniFileTest, WritingAValueAgainChangesNothing) {
    WriteFile(path, "[System]\nSkin = Default\n");
    for (int round = 0; round < 3; ++round) {
        // Leading blanks of the value are dropped, while trailing blanks are written. The line
        // keeps the " = " spacing of the original, so repeated writes give the same text.
        ASSERT_TRUE(WriteProfileString(path, "System", "Skin", " \t padded  "));
        EXPECT_EQ(ReadFile(path), "[System]\nSkin = padded  \n");
    }
    // Reading trims the trailing blanks the file holds.
    EXPECT_EQ(ReadProfileString(path, "System", "Skin"), "padded");
}

TEST_F(IniFileTest, OnePairOfSurroundingDoubleQuotesIsDroppedOnRead) {
    struct Case {
        const char* line;
        const char* value;
    };
    // Only one pair of double quotes around the whole trimmed value is removed. "\"\"Dark\"\""
    // loses its outer pair and gives "\"Dark\"", while a lone quote or single quotes stay as they
    // are.
    for (const Case& c :
         {Case{"Skin=\"Dark\"", "Dark"}, Case{"Skin = \"  Dark  \"  ", "  Dark  "},
          Case{"Skin=\"\"", ""}, Case{"Skin=\"\"Dark\"\"", "\"Dark\""}, Case{"Skin=\"", "\""},
          Case{"Skin=\"Dark", "\"Dark"}, Case{"Skin=Dark \"Blue\"", "Dark \"Blue\""},
          Case{"Skin='Dark'", "'Dark'"}}) {
        WriteFile(path, std::string("[System]\n") + c.line + "\n");
        EXPECT_EQ(ReadProfileString(path, "System", "Skin"), c.value) << c.line;
    }
    // Written as given: the quotes are the caller's.
    ASSERT_TRUE(WriteProfileString(path, "System", "Skin", "\"Dark\""));
    EXPECT_EQ(ReadFile(path), "[System]\nSkin=\"Dark\"\n");
}

TEST_F(IniFileTest, AFileThatIsNoRegularFileReadsAsMissingAndIsNeverReplaced) {
    // Opening a pipe for reading would wait for a writer that never comes.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadProfileString(path, "System", "Skin"), std::nullopt);
    // The write fails, and the pipe is not replaced by a regular file.
    EXPECT_FALSE(WriteProfileString(path, "System", "Skin", "x"));
    struct stat status;
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // /dev/zero is not a regular file either, so it reads as missing rather than being read
    // forever.
    EXPECT_EQ(ReadProfileString("/dev/zero", "System", "Skin"), std::nullopt);
}

TEST_F(IniFileTest, RefusesTextsThatWouldBreakTheLines) {
    const std::string before = "[System]\nSkin=Default\n";
    WriteFile(path, before);
    // A line break in a value would make new lines in the file, so the write is refused.
    EXPECT_FALSE(WriteProfileString(path, "System", "Skin", "a\n[Evil]\nx=1"));
    EXPECT_FALSE(WriteProfileString(path, "System", "Skin", "a\rb"));
    EXPECT_FALSE(WriteProfileString(path, "Sys\ntem", "Skin", "v"));
    // A ']' in a section name, or an '=' or leading ';' in a key, would change how the line reads
    // back, so each is refused; so are empty names.
    EXPECT_FALSE(WriteProfileString(path, "Sys]tem", "Skin", "v"));
    EXPECT_FALSE(WriteProfileString(path, "System", "Sk=in", "v"));
    EXPECT_FALSE(WriteProfileString(path, "System", ";Skin", "v"));
    EXPECT_FALSE(WriteProfileString(path, "System", "", "v"));
    EXPECT_FALSE(WriteProfileString(path, "", "Skin", "v"));
    // None of the refused writes touched the file.
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(IniFileTest, KeepsPermissionsAndLinks) {
    WriteFile(path, "[System]\nSkin=Default\n");
    chmod(path.c_str(), 0640);
    const std::string link = folder / "link.ini";
    symlink(path.c_str(), link.c_str());
    // Writing through the symlink changes its target while the link stays a link.
    EXPECT_TRUE(WriteProfileString(link, "System", "Skin", "Other"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(path), "[System]\nSkin=Other\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The target keeps its 0640 mode after the write.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, TemporariesOfACrashedWriteGoAtTheNextWrite) {
    WriteFile(path, "[System]\nSkin=Default\n");
    WriteFile(path + ".tmp4242-0", "[System]\nSkin=Half");
    WriteFile(path + ".tmp1-7", "");
    WriteFile(folder / "Config.ini.bak", "the user's");
    // The backup and another file's temporary do not match this file's temporary pattern and must
    // stay.
    WriteFile(folder / "Other.ini.tmp1-0", "another file's");
    // A write still going on (in another process, say) holds its temporary.
    const std::string running = path + ".tmp9-0";
    WriteFile(running, "being written");
    const int held = open(running.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    // An open-file-description write lock marks this temporary as in use by a write still going
    // on.
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);

    EXPECT_TRUE(WriteProfileString(path, "System", "Skin", "Other"));
    // Only the two unlocked temporaries of Config.ini were removed.
    EXPECT_EQ(FolderNames(folder),
              (std::vector<std::string>{"Config.ini", "Config.ini.bak", "Config.ini.tmp9-0",
                                        "Other.ini.tmp1-0"}));
    close(held);
}

TEST_F(IniFileTest, WriteFailsIntoAMissingFolder) {
    EXPECT_FALSE(WriteProfileString(folder / "missing/Config.ini", "System", "Skin", "x"));
    // The failed write left nothing in the folder.
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{});
}

TEST_F(IniFileTest, WriteFailureInAReadOnlyFolderOrFileLeavesTheOldFile) {
    // Root ignores folder permissions, so the first half of the test could not fail.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string before = "[System]\nSkin=Default\n";
    WriteFile(path, before);
    // With the folder read-only, no new file can be created beside Config.ini.
    chmod(folder.Path().c_str(), 0555);
    EXPECT_FALSE(WriteProfileString(path, "System", "Skin", "Other"));
    chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"Config.ini"}));

    chmod(path.c_str(), 0444);  // a read-only file in a writable folder stays as it is
    EXPECT_FALSE(WriteProfileString(path, "System", "Skin", "Other"));
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"Config.ini"}));
}

// A file size limit makes the writes fail as a full disk would, even for root.
TEST_F(IniFileTest, WriteFailureOnAFullDiskLeavesTheOldFile) {
    const std::string before = "[System]\nSkin=Default\n";
    WriteFile(path, before);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // With SIGXFSZ ignored, going past the size limit makes the write fail with an error
        // instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        // A 16-byte limit is smaller than the new content, which holds a 100-character value.
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = WriteProfileString(path, "System", "Skin", std::string(100, 'x'));
        // Exit code 0 means the write reported failure, as expected; 1 means it claimed success.
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write claimed success";
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"Config.ini"}));
}

TEST_F(IniFileTest, NeverOverwritesAFileItCannotRead) {
    std::filesystem::create_directory(path);  // a folder where the file should be
    // A folder stands at the path, so the write is refused and the folder stays.
    EXPECT_FALSE(WriteProfileString(path, "System", "Skin", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
