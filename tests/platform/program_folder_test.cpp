/*
 * Tests the program-folder helpers. ProgramFolder reports the running test program's folder with a
 * trailing slash, and SetProgramFolder overrides it until an empty string brings the real folder
 * back. FileNameOf returns the text after the last '/'. DocumentsFolder reads
 * HOME/.config/user-dirs.dirs and falls back to HOME/Documents/ when that file is absent, names
 * the home folder itself, or is a pipe; a set XDG_DOCUMENTS_DIR variable is taken as the folder.
 * ScopedEnv changes one environment variable for the length of a test and restores it afterwards.
 */
#include "platform/program_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/temp_folder.h"

namespace {

using platform::DocumentsFolder;
using platform::FileNameOf;
using platform::ProgramFolder;
using platform::SetProgramFolder;

TEST(ProgramFolderTest, IsTheFolderOfTheRunningProgram) {
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    // Both sides go through canonical below, so symlinks and the trailing slash do not spoil the
    // comparison with the build folder.
    EXPECT_EQ(folder.back(), '/');
    // Test programs live in tests/ of the build folder.
    EXPECT_EQ(std::filesystem::canonical(folder),
              std::filesystem::canonical(std::string(QUILLON_BUILD_DIR) + "/tests"));
}

TEST(ProgramFolderTest, OverrideAddsTheSlashAndEmptyReturnsToTheProgram) {
    // The real folder is saved first, so the test can check that clearing the override gives back
    // exactly this value.
    const std::string own = ProgramFolder();
    // A missing slash is appended, while "/else/" below already ends in one and is kept as it is
    // rather than doubled.
    SetProgramFolder("/some/where");
    EXPECT_EQ(ProgramFolder(), "/some/where/");
    SetProgramFolder("/else/");
    EXPECT_EQ(ProgramFolder(), "/else/");
    // Clearing the override also leaves the real folder in place for the tests that run after this
    // one.
    SetProgramFolder("");
    EXPECT_EQ(ProgramFolder(), own);
}

TEST(ProgramFolderTest, FileNameIsTheTextAfterTheLastSlash) {
    EXPECT_EQ(FileNameOf("/a/b/song.mp3"), "song.mp3");
    EXPECT_EQ(FileNameOf("song.mp3"), "song.mp3");
    // A path that ends in '/' has nothing after its last slash, so the name is empty.
    EXPECT_EQ(FileNameOf("/a/b/"), "");
    // Only '/' counts as a separator, so a backslash stays part of the name.
    EXPECT_EQ(FileNameOf("dir\\name.wav"), "dir\\name.wav");
    EXPECT_EQ(FileNameOf(""), "");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied before anything changes; a null value unsets the variable instead of
    // setting it to an empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores the copied value, or unsets the variable if it had none before, so a set-but-empty
    // variable is not confused with an unset one.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProgramFolderTest, DocumentsFolderFollowsTheUserDirsSettings) {
    TempFolder home;
    // home/me does not exist yet, and the expectation on the next step shows that DocumentsFolder
    // derives HOME/Documents/ without checking that the folder exists.
    ScopedEnv homeEnv("HOME", (home / "me").c_str());
    // With XDG_CONFIG_HOME unset, the settings file is looked for under HOME/.config, which is
    // where this test writes it.
    ScopedEnv configEnv("XDG_CONFIG_HOME", nullptr);
    ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", nullptr);

    EXPECT_EQ(DocumentsFolder(), home / "me/Documents/");

    std::filesystem::create_directories(home / "me/.config");
    WriteFile(home / "me/.config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Meine Dokumente\"\n");
    // "$HOME" in the file is replaced by HOME's value, the space inside the quoted value is kept,
    // and a slash is appended.
    EXPECT_EQ(DocumentsFolder(), home / "me/Meine Dokumente/");

    // Set to the home folder itself means no documents folder is configured.
    WriteFile(home / "me/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(DocumentsFolder(), home / "me/Documents/");

    // A pipe of that name is no settings file (reading it would wait for ever).
    std::filesystem::remove(home / "me/.config/user-dirs.dirs");
    // The settings file is replaced by a pipe with no writer; the expectation that follows is only
    // reached if DocumentsFolder does not block on it.
    ASSERT_EQ(mkfifo((home / "me/.config/user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(DocumentsFolder(), home / "me/Documents/");

    ScopedEnv fromEnv("XDG_DOCUMENTS_DIR", "/srv/docs");
    // The variable's value is used with a slash appended, even though the settings file is still a
    // pipe.
    EXPECT_EQ(DocumentsFolder(), "/srv/docs/");
}

}  // namespace
