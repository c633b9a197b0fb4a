#pragma once

// The player's command line as an argument list: the program runs without a
// shell, so every path reaches it as exactly one argument.

#include <string>
#include <vector>

#include "converter/preview/player_options.h"

namespace preview {

// The arguments after the program name (the program is options.playerPath).
// Rebuilt from scratch on every call.
std::vector<std::string> BuildCommandLine(const PlayerOptions& options);

// The video outputs to try for a video output choice, best first, as the
// player's "-vo" list; empty for "no video". Outputs that cannot open at all are
// skipped by the player itself; x11 is the last resort.
std::string VideoOutputList(int videoOutput);

// The audio outputs for an audio output choice, as the player's "-ao" list;
// empty for "no sound".
std::string AudioOutputList(int audioOutput);

// The nice value for a priority class. Classes above normal would need
// privileges and run at 0; `needsPrivilege` tells the caller so it can say so.
int NiceValueOf(int processPriority, bool* needsPrivilege = nullptr);

// "-subcp" value for a subtitle code page choice (1..24); empty otherwise.
std::string SubtitleCodePageName(int subtitleCodePage);

// Free option text split at blanks outside double quotes; the quotes are dropped.
std::vector<std::string> SplitOptionText(const std::string& text);

}  // namespace preview
