/*
 * Exercises the language library through its four exported operations: InitLanguages loads every
 * language file that matches a mask and returns how many loaded, SelectLanguage picks one by index
 * and returns 1 or 0, and GetLanguageText looks a text up by section and key. A lookup that the
 * selected language lacks falls back to English and then to the key itself. Each fixture test gets
 * its own program folder with a Lang/ subfolder, so relative masks resolve there. Other tests read
 * the shipped files with pugixml directly to check that every program text is present, and list
 * the shared library's exported symbols.
 */
#include "lingo/lingo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_folder.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

namespace {

// Every pair the program looks up.
const std::vector<std::pair<const char*, const char*>> kProgramKeys = {
    {"MainUI", "treeSource"},
    {"MainUI", "treeLength"},
    {"MainUI", "treeStartTime"},
    {"MainUI", "treeEndTime"},
    {"MainUI", "stSubTitle"},
    {"MainUI", "stAudioTrack"},
    {"MainUI", "stProfile"},
    {"MainUI", "stOutput"},
    {"MainUI", "btnBrowse"},
    {"MainUI", "btnSetting"},
    {"MainUI", "btnOpen"},
    {"MsgBox", "Info"},
    {"MsgBox", "UnknownFormat"},
    {"MsgBox", "DirNotExist"},
    {"MsgBox", "ConvertFailed"},
    {"MsgBox", "StopConvert"},
    {"MsgBox", "ErrTimeFormat"},
    {"MsgBox", "GreaterEndTime"},
    {"MsgBox", "GreaterTotalTime"},
    {"MsgBox", "ConvertFinished"},
    {"MsgBox", "ConvertFinishedFailures"},
    {"MsgBox", "SkippedExisting"},
    {"MsgBox", "ConvertEndedEarly"},
    {"MsgBox", "EndedEarly"},
    {"MsgBox", "RingtoneTooLong"},
    {"MsgBox", "EncoderReported"},
    {"MsgBox", "FailNoAudio"},
    {"MsgBox", "FailNoSuchFile"},
    {"MsgBox", "FailNotRegularFile"},
    {"MsgBox", "FailUnknownFormat"},
    {"MsgBox", "FailNotAudioProfile"},
    {"MsgBox", "FailCannotCreateFolder"},
    {"MsgBox", "FailOutputFolderRefused"},
    {"MsgBox", "FailCannotNameOutput"},
    {"MsgBox", "FailEncoderCannotStart"},
    {"MsgBox", "FailEncoderKilled"},
    {"MsgBox", "FailOutputFolderGone"},
    {"MsgBox", "FailSourceGone"},
    {"MsgBox", "FailEncoder"},
    {"MsgBox", "FailEncoderSilent"},
    {"DlgConverting", "Title"},
    {"DlgConverting", "chkOpenDir"},
    {"DlgConverting", "chkTurnOff"},
    {"DlgConverting", "btnStop"},
    {"DlgConverting", "CreatingFile"},
    {"DlgConverting", "File"},
};

// A program folder of the test's own, with a Lang/ folder, removed afterwards.
class LingoTest : public testing::Test {
protected:
    // Relative masks resolve against the program folder, so it is pointed at this test's root
    // before any InitLanguages call; TearDown resets it to an empty path so the next test starts
    // clean.
    void SetUp() override {
        fs::create_directories(root_ / "Lang");
        platform::SetProgramFolder(root_.string());
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    // With default options std::filesystem::copy_file throws if the target already exists, so each
    // shipped file can be copied only once per test.
    void CopyShipped(const std::string& file) {
        fs::copy_file(fs::path(QUILLON_SOURCE_DIR) / "data/Lang" / file, root_ / "Lang" / file);
    }
    // The member shadows the global WriteFile, so the body calls it as ::WriteFile; parent folders
    // are made first so that nested paths such as "Other/Deutsch.xml" can be written.
    void WriteFile(const fs::path& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        ::WriteFile(root_ / relative, text);
    }
    // A language file with one MainUI text.
    void WriteLanguage(const fs::path& relative, const std::string& name,
                       const std::string& source) {
        // The source text goes into the XML unescaped, so a caller that needs & or < must pass
        // them already escaped.
        WriteFile(relative, "<Language name=\"" + name +
                                "\"><Section name=\"MainUI\"><Text key=\"treeSource\">" + source +
                                "</Text></Section></Language>");
    }

    // folder_ is declared before root_ because members initialise in declaration order, and root_
    // is built from folder_; with the order swapped, root_ would read a folder that does not exist
    // yet.
    TempFolder folder_;
    const fs::path root_{folder_.PathWithoutSlash()};
};

// Returns a std::string so that each assertion compares a copy rather than holding on to the
// library's pointer.
std::string Text(const char* section, const char* key) {
    return GetLanguageText(section, key);
}

// Only English.xml and Deutsch.xml count. Broken.xml is never closed, Other.xml has no Language
// root, Empty.xml is empty, readme.txt does not match the mask, and Pipe.xml and Folder.xml are
// not regular files. English takes index 0 and Deutsch index 1.
TEST_F(LingoTest, ShippedLanguagesLoadWithEnglishFirstAndDamagedFilesSkipped) {
    CopyShipped("English.xml");
    CopyShipped("Deutsch.xml");
    WriteFile("Lang/Broken.xml", "<Language name=\"Broken\"><Section name=\"MainUI\">");
    WriteFile("Lang/Other.xml", "<Profile name=\"x\"/>");
    WriteFile("Lang/Empty.xml", "");
    WriteFile("Lang/readme.txt", "not a language");
    // Only regular files are read: a pipe would keep the reader waiting for ever.
    ASSERT_EQ(mkfifo((root_ / "Lang/Pipe.xml").c_str(), 0600), 0);
    // A directory whose name matches the mask must also be skipped without aborting the load.
    fs::create_directory(root_ / "Lang/Folder.xml");

    // The backslash form is what the program passes.
    EXPECT_EQ(InitLanguages("Lang\\*.xml"), 2);
    EXPECT_EQ(GetLanguageCount(), 2);
    // Loaded but not selected yet: the key comes back.
    EXPECT_EQ(Text("MainUI", "treeSource"), "treeSource");

    // SelectLanguage returns 1 on success; from this point, lookups come from the English table.
    ASSERT_EQ(SelectLanguage(0), 1);
    EXPECT_EQ(Text("MainUI", "treeSource"), "Source");
    EXPECT_EQ(Text("MainUI", "btnBrowse"), "Browse...");
    EXPECT_EQ(Text("MsgBox", "StopConvert"), "Are you sure you want to stop the conversion?");

    ASSERT_EQ(SelectLanguage(1), 1);
    EXPECT_EQ(Text("MainUI", "treeSource"), "Quelle");
    EXPECT_EQ(Text("MainUI", "btnOpen"),
              "\xC3\x96"
              "ffnen");  // UTF-8 as written

    // With two languages loaded, only 0 and 1 are valid, so both 2 and -1 return 0.
    EXPECT_EQ(SelectLanguage(2), 0);
    EXPECT_EQ(SelectLanguage(-1), 0);
    EXPECT_EQ(Text("MainUI", "treeSource"), "Quelle");  // a refused index changes nothing
}

// The text is "a" followed by 10000 two-byte characters, 20001 bytes in all. Cutting at 4096 bytes
// would split the 2048th é, so the cut falls back to 1 + 2047 × 2 = 4095 bytes, while the log
// names the 4096-byte limit.
TEST_F(LingoTest, HugeFilesAreLeftOutAndHugeTextsCut) {
    // A text far longer than any interface text: cut, never inside a character.
    std::string longText = "a";
    for (int i = 0; i < 10000; ++i) longText += "\xC3\xA9";  // é
    WriteLanguage("Lang/English.xml", "English", longText);
    // A file of several MiB is no language file: left out, the window stays free.
    std::string huge = "<Language name=\"Huge\"><Section name=\"MainUI\"><Text key=\"treeSource\">";
    // Five MiB of filler puts the file over the 4 MiB limit that the log message names.
    huge += std::string(5 * 1024 * 1024, 'x');
    huge += "</Text></Section></Language>";
    WriteFile("Lang/Huge.xml", huge);
    // The log must land under root_ so the scan below can find it, so the state folder is set
    // before InitLanguages runs and unset once the log has been read.
    setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);

    // Huge.xml is left out, so only English loads.
    EXPECT_EQ(InitLanguages("Lang/*.xml"), 1);
    ASSERT_EQ(SelectLanguage(0), 1);
    const std::string text = Text("MainUI", "treeSource");
    EXPECT_EQ(text.size(), 4095u);
    EXPECT_EQ(text, longText.substr(0, 4095));
    std::string log;
    // The log file's exact place under the state folder is not fixed here, so every .log file
    // under root_ is collected.
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        if (entry.path().extension() == ".log") log += ReadFile(entry.path());
    }
    unsetenv("XDG_STATE_HOME");
    EXPECT_NE(log.find("Huge.xml] left out: larger than 4 MiB"), std::string::npos) << log;
    EXPECT_NE(log.find("MainUI/treeSource was cut to 4096 bytes"), std::string::npos) << log;
}

// Checked in the files themselves: through the library a missing pair would
// hide behind the English fallback or the key.
TEST(ShippedLanguages, EveryFileHasEveryProgramText) {
    // pugixml returns an empty node, not an error, for a missing section or key, so a missing pair
    // shows up as empty text and is reported as section/key.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QUILLON_SOURCE_DIR) / "data/Lang")) {
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str()));
        pugi::xml_node root = doc.child("Language");
        ASSERT_TRUE(root);
        EXPECT_FALSE(std::string(root.attribute("name").as_string()).empty());
        for (const auto& [section, key] : kProgramKeys) {
            pugi::xml_node text = root.find_child_by_attribute("Section", "name", section)
                                      .find_child_by_attribute("Text", "key", key);
            EXPECT_FALSE(std::string(text.text().get()).empty()) << section << "/" << key;
        }
    }
    // At least two shipped files must exist, so an empty or misplaced data folder cannot pass this
    // test.
    EXPECT_GE(files, 2);
}

// Lang/ exists but is empty at first, so nothing loads and SelectLanguage(0) is refused.
TEST_F(LingoTest, MissingPairsStillGiveReadableText) {
    // Without any language every lookup gives its key; null arguments give "".
    EXPECT_EQ(InitLanguages("Lang/*.xml"), 0);
    EXPECT_EQ(GetLanguageCount(), 0);
    EXPECT_EQ(SelectLanguage(0), 0);
    EXPECT_EQ(Text("MsgBox", "Info"), "Info");
    // A null section or a null key yields an empty string, not the other argument.
    EXPECT_STREQ(GetLanguageText(nullptr, "Info"), "");
    EXPECT_STREQ(GetLanguageText("MsgBox", nullptr), "");
    // A null mask loads nothing and returns 0.
    EXPECT_EQ(InitLanguages(nullptr), 0);

    // A translation that lacks a pair falls back to English, then to the key.
    WriteFile("Lang/English.xml",
              "<Language name=\"English\"><Section name=\"MainUI\">"
              "<Text key=\"treeSource\">Source</Text><Text key=\"btnOpen\">Open</Text>"
              "<Text key=\"btnOpen\">Second</Text><Text key=\"padded\">  a &amp; b </Text>"
              "</Section></Language>");
    WriteLanguage("Lang/Francais.xml",
                  "Fran\xC3\xA7"
                  "ais",
                  "Source du fichier");
    // English sorts first, so the French file takes index 1.
    ASSERT_EQ(InitLanguages("Lang/*.xml"), 2);
    ASSERT_EQ(SelectLanguage(1), 1);
    EXPECT_EQ(Text("MainUI", "treeSource"), "Source du fichier");
    EXPECT_EQ(Text("MainUI", "btnOpen"), "Open");  // first of two wins, from English
    // The &amp; entity is decoded, and the spaces around the text are kept as written.
    EXPECT_EQ(Text("MainUI", "padded"), "  a & b ");
    EXPECT_EQ(Text("MainUI", "noSuchKey"), "noSuchKey");
    EXPECT_EQ(Text("NoSection", "treeSource"), "treeSource");
    EXPECT_EQ(Text("mainui", "treesource"), "treesource");  // names match exactly

    // The returned key is the library's copy, not the caller's buffer.
    std::string key = "temporaryKey";
    // A missing key comes back as a pointer into the library's own storage, so overwriting the
    // caller's string afterwards must not change it.
    const char* text = GetLanguageText("MainUI", key.c_str());
    key.assign("overwritten!");
    EXPECT_STREQ(text, "temporaryKey");
}

// Each InitLanguages call replaces the loaded set. After the absolute mask, index 0 is Deutsch.
// After the last call, which finds nothing, the count is 0.
TEST_F(LingoTest, MasksResolveAgainstTheProgramFolderOrStandAbsolute) {
    WriteLanguage("Lang/English.xml", "English", "Source");
    WriteLanguage("Other/Deutsch.xml", "Deutsch", "Quelle");
    WriteLanguage("Zulu.xml", "Zulu", "Umthombo");

    EXPECT_EQ(InitLanguages("Lang/*.XML"), 1);  // letters of the pattern match without case
    EXPECT_EQ(InitLanguages((root_ / "Other/*.xml").string().c_str()), 1);
    ASSERT_EQ(SelectLanguage(0), 1);
    EXPECT_EQ(Text("MainUI", "treeSource"), "Quelle");
    // A mask with no folder matches in the program folder itself, where only Zulu.xml lies.
    EXPECT_EQ(InitLanguages("*.xml"), 1);  // no folder: the program folder itself
    // A folder with no file pattern and a folder that does not exist both load nothing.
    EXPECT_EQ(InitLanguages("Lang/"), 0);
    EXPECT_EQ(InitLanguages("Missing/*.xml"), 0);
    EXPECT_EQ(GetLanguageCount(), 0);
}

// English is recognised by the name attribute, even as "ENGLISH" in b.xml, and placed first
// whatever the file names are; the rest follow in the order the expected list records.
TEST_F(LingoTest, EnglishLeadsWhateverTheFileNames) {
    WriteLanguage("Lang/a-first.xml", "Deutsch", "Quelle");
    WriteLanguage("Lang/b.xml", "ENGLISH", "Source");
    WriteLanguage("Lang/C.xml",
                  "Fran\xC3\xA7"
                  "ais",
                  "Origine");
    WriteFile("Lang/unnamed.xml", "<Language/>");
    // A Language root with no name attribute still loads and counts as the fourth language.
    ASSERT_EQ(InitLanguages("Lang/*.xml"), 4);
    // The unnamed file lacks the text, so English stands in for it.
    const char* expected[] = {"Source", "Quelle", "Origine", "Source"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(SelectLanguage(i), 1);
        EXPECT_EQ(Text("MainUI", "treeSource"), expected[i]) << i;
    }
}

// Pointers returned before a reload must keep pointing at their old text, both for a found text
// and for a missing key's copy.
TEST_F(LingoTest, TextsStayValidAfterAnotherInitLanguages) {
    CopyShipped("English.xml");
    CopyShipped("Deutsch.xml");
    ASSERT_EQ(InitLanguages("Lang/*.xml"), 2);
    ASSERT_EQ(SelectLanguage(1), 1);
    const char* caption = GetLanguageText("MsgBox", "Info");
    const char* missing = GetLanguageText("MsgBox", "NotThere");
    std::string captionCopy = caption;

    // Replace the files so the new tables hold other texts, then load again.
    fs::remove_all(root_ / "Lang");
    WriteLanguage("Lang/English.xml", "English", "Source");
    ASSERT_EQ(InitLanguages("Lang/*.xml"), 1);
    ASSERT_EQ(SelectLanguage(0), 1);
    EXPECT_EQ(Text("MsgBox", "Info"), "Info");
    EXPECT_EQ(caption, captionCopy);
    EXPECT_STREQ(missing, "NotThere");
}

// Two threads look texts up while the main thread switches between the languages and, every 50th
// round, reloads them. Every result must be Source, Quelle or the key itself, the key being what a
// lookup returns while no language is selected.
TEST_F(LingoTest, LookupsFromTwoThreadsWhileLanguagesChange) {
    CopyShipped("English.xml");
    CopyShipped("Deutsch.xml");
    ASSERT_EQ(InitLanguages("Lang/*.xml"), 2);
    ASSERT_EQ(SelectLanguage(0), 1);

    const std::set<std::string> allowed = {"Source", "Quelle", "treeSource"};
    // Both threads increment bad, so it is atomic.
    std::atomic<int> bad{0};
    auto lookups = [&] {
        for (int i = 0; i < 20000; ++i) {
            if (!allowed.count(GetLanguageText("MainUI", "treeSource"))) ++bad;
            // A missing key is looked up too, so the library's storage of key copies is also
            // exercised under concurrency.
            GetLanguageText("MsgBox", "Missing");
        }
    };
    std::thread worker(lookups);
    std::thread other(lookups);
    for (int i = 0; i < 200; ++i) {
        SelectLanguage(i % 2);
        if (i % 50 == 0) InitLanguages("Lang/*.xml");
    }
    worker.join();
    other.join();
    EXPECT_EQ(bad.load(), 0);
}

// Only the four operations may be exported, so that pugixml and the C++ runtime
// inside the library never clash with the program's own.
TEST(LingoLibrary, ExportsOnlyItsFourOperations) {
    // nm -D --defined-only lists the symbols that the shared object defines in its dynamic table,
    // one per line, with the name as the last field.
    std::string command =
        std::string("nm -D --defined-only '") + QUILLON_BUILD_DIR + "/libLingo.so' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string text(line);
        // If a line has no space, find_last_of returns npos, and npos + 1 wraps to 0, so the whole
        // line is taken as the name.
        auto space = text.find_last_of(' ');
        std::string name = text.substr(space + 1);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        names.insert(name);
    }
    // pclose returns 0 only if nm exited cleanly, so a missing library fails here rather than
    // yielding an empty set.
    ASSERT_EQ(pclose(pipe), 0);
    // The set must equal exactly these four names: any other defined symbol fails the test.
    EXPECT_EQ(names, (std::set<std::string>{"InitLanguages", "GetLanguageCount", "SelectLanguage",
                                            "GetLanguageText"}));
}

}  // namespace
