// Where settings, logs and the user's own data go: beside a program the user
// owns, in the XDG folders for one that belongs to the system.

#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/temp_folder.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

namespace {

// Each XDG variable points at a subfolder of the temporary home that is named after the variable,
// for example XDG_CONFIG_HOME at home/XDG_CONFIG_HOME.
class UserFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
            setenv(name, (home / name).c_str(), 1);
    }
    // TearDown clears the program-folder override and unsets the variables, so later tests see the
    // default folders.
    void TearDown() override {
        platform::SetProgramFolder("");
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
            unsetenv(name);
    }
    TempFolder program;
    TempFolder home;
};

TEST_F(UserFoldersTest, AProgramFolderTheUserOwnsKeepsSettingsAndLogBesideTheProgram) {
    // A freshly made temporary folder can be written, so settings go straight into it and the log
    // goes into its Scribe/ subfolder.
    platform::SetProgramFolder(program.Path());
    EXPECT_TRUE(platform::ProgramFolderWritable());
    EXPECT_EQ(platform::ConfigFolder(), program.Path());
    EXPECT_EQ(platform::LogFolder(), program.Path() + "Scribe/");
}

TEST_F(UserFoldersTest, AProgramFolderThatCannotBeWrittenSendsThemToTheXdgFolders) {
    // The parent "missing" does not exist, so this folder cannot be written and the XDG locations
    // are used instead.
    platform::SetProgramFolder(program / "missing/installed");
    EXPECT_FALSE(platform::ProgramFolderWritable());
    EXPECT_EQ(platform::ConfigFolder(), (home / "XDG_CONFIG_HOME") + "/quillon/");
    // ConfigFolder creates the folder as well as naming it, as the is_directory check shows.
    EXPECT_TRUE(fs::is_directory(home / "XDG_CONFIG_HOME/quillon"));  // ready for Config.ini
    EXPECT_EQ(platform::LogFolder(), (home / "XDG_STATE_HOME") + "/quillon/Scribe/");
}

// A relative XDG_CONFIG_HOME is passed over for HOME/.config; HOME is pointed at the temporary
// home and set back afterwards.
TEST_F(UserFoldersTest, RelativeXdgValuesAreIgnored) {
    platform::SetProgramFolder(program / "missing");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const char* oldHome = std::getenv("HOME");
    const std::string saved = oldHome != nullptr ? oldHome : "";
    setenv("HOME", home.PathWithoutSlash().c_str(), 1);
    EXPECT_EQ(platform::ConfigFolder(), home / ".config/quillon/");
    setenv("HOME", saved.c_str(), 1);
}

// DataFolders lists the program folder before the user's data folder. FindDataPath returns the
// first of these where the path exists, so Skins/Default, which exists in both, comes from the
// program folder. When the path exists in neither, FindDataPath still returns the program-folder
// path.
TEST_F(UserFoldersTest, DataIsFoundInTheProgramFolderFirstThenTheUsers) {
    platform::SetProgramFolder(program.Path());
    const std::string user = (home / "XDG_DATA_HOME") + "/quillon/";
    EXPECT_EQ(platform::DataFolders(), (std::vector<std::string>{program.Path(), user}));
    fs::create_directories(user + "Skins/Mine");
    fs::create_directories(program / "Skins/Default");
    fs::create_directories(user + "Skins/Default");
    EXPECT_EQ(platform::FindDataPath("Skins/Mine"), user + "Skins/Mine");
    EXPECT_EQ(platform::FindDataPath("Skins/Default"), program.Path() + "Skins/Default");
    EXPECT_EQ(platform::FindDataPath("Skins/None"), program.Path() + "Skins/None");
}

}  // namespace
