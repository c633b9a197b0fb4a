#pragma once

// Helpers of the preview tests: media made by the real encoder, a stand-in
// player script, and checks that no player process is left.

#include <sys/types.h>

#include <string>

namespace previewtest {

// A 320x240 test pattern with a tone (AVI, MPEG-4 and MP3) of `seconds`; true on success.
bool MakeVideo(const std::string& path, int seconds);
// A tone of `seconds` (MP3); true on success.
bool MakeAudio(const std::string& path, int seconds);

// Writes an executable /bin/sh script with `body` to `path`, making its folder.
void WriteScript(const std::string& path, const std::string& body);

// True while a process `pid`, even a zombie, exists.
bool ProcessExists(pid_t pid);
// True while `pid` runs: it exists and is not a zombie waiting for its parent.
bool ProcessRunning(pid_t pid);

// The build's real player.
std::string RealPlayer();

}  // namespace previewtest
