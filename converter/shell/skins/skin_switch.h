#pragma once

#include <string>

class ISkinHost;

// Puts the skin `skinName` on the running window: its buttons, pictures and
// rectangles, its background and its colours, then remembers the name. The
// start-up adjustments (hidden Options and Add DVD, raised profile and output
// rows) are not made again, so the new skin's rectangles stand as written and a
// button it shows appears, keeping whatever enabled state it had. A skin whose
// definition cannot be read changes nothing on screen; the name is still taken.
void SwitchSkin(ISkinHost& window, const std::string& skinName);

// The skin options button: asks for a skin with COptionDlg and, on OK, switches
// to it. Cancel changes nothing.
void RunSkinOptions(ISkinHost& window);
