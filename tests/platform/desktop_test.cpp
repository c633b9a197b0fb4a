#include "platform/desktop.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../common/temp_folder.h"
#include "platform/desktop_commands.h"

namespace {

using Command = std::vector<std::string>;

TEST(DesktopTest, RecorderStandsInForTheRealDesktop) {
    platform::DesktopRecorder recorder;
    platform::SetDesktop(&recorder);
    EXPECT_EQ(&platform::CurrentDesktop(), &recorder);
    EXPECT_TRUE(platform::CurrentDesktop().Open("/home/me/Quillon Audio Outputs/"));
    EXPECT_TRUE(platform::CurrentDesktop().Open("https://example.com/help"));
    EXPECT_TRUE(platform::CurrentDesktop().RequestPowerOff());
    EXPECT_EQ(recorder.opened,
              (Command{"/home/me/Quillon Audio Outputs/", "https://example.com/help"}));
    EXPECT_EQ(recorder.powerOffRequests, 1);
    platform::SetDesktop(nullptr);
    EXPECT_NE(&platform::CurrentDesktop(), &recorder);  // never called: it is the real one
}

TEST(DesktopTest, CommandsPassThePathAsOneArgument) {
    EXPECT_EQ(platform::OpenCommand("/music/out $(reboot) 'x'/"),
              (Command{"xdg-open", "/music/out $(reboot) 'x'/"}));
    EXPECT_EQ(platform::OpenCommand("https://example.com/?a=1&b=2"),
              (Command{"xdg-open", "https://example.com/?a=1&b=2"}));
    // xdg-open takes a leading '-' for an option.
    EXPECT_EQ(platform::OpenCommand("-rf folder"), (Command{"xdg-open", "./-rf folder"}));
    // logind's PowerOff method, interactive (its one boolean argument true).
    const Command powerOff = platform::PowerOffCommand();
    ASSERT_GE(powerOff.size(), 4u);
    EXPECT_EQ(powerOff.front(), "busctl");
    EXPECT_EQ(std::vector<std::string>(powerOff.end() - 4, powerOff.end()),
              (Command{"org.freedesktop.login1.Manager", "PowerOff", "b", "true"}));
}

// The real desktop with a stand-in xdg-open first in PATH: a missing opener
// or one that gives up at once is reported, so the window can say so.
TEST(DesktopTest, OpenSaysWhenTheOpenerFails) {
    TempFolder bin;
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", bin.PathWithoutSlash().c_str(), 1);
    platform::SetDesktop(nullptr);
    platform::Desktop& desktop = platform::CurrentDesktop();
    auto opener = [&](const std::string& body) {
        WriteFile(bin / "xdg-open", "#!/bin/sh\n" + body);
        chmod((bin / "xdg-open").c_str(), 0755);
    };
    EXPECT_FALSE(desktop.Open("/music/out")) << "no xdg-open at all";
    opener("exit 4\n");  // xdg-open's "the action failed"
    EXPECT_FALSE(desktop.Open("/music/out"));
    // Only the shell's own words: PATH holds nothing but the stand-in.
    opener("[ \"$1\" = /music/out ] && : > \"${0%/*}/opened\"\n");
    EXPECT_TRUE(desktop.Open("/music/out"));
    EXPECT_TRUE(std::filesystem::exists(bin / "opened"));
    // An opener that waits for the program it started has opened it.
    opener("exec /usr/bin/sleep 3\n");
    EXPECT_TRUE(desktop.Open("/music/out"));
    setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
