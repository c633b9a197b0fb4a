#pragma once

#include <string>
#include <vector>

// The content of a skin definition file ("SkinSetting.xml") for one window
// section: every value is element text; numbers that are missing or do not start
// with a number read as 0.

struct SkinRect {
    int left = 0;
    int top = 0;
    int length = 0;  // width
    int height = 0;
};

struct SkinButtonEntry {
    int id = 0;
    std::string filePath;  // element text, relative to the skin folder
    SkinRect rect;
    int buttonType = 0;      // 1 makes a check button
    int buttonShowHide = 0;  // 1 hides the button
};

struct SkinStaticEntry {
    int id = 0;
    std::string filePath;
    SkinRect rect;
    int extendnx = 0;
    int extendny = 0;
    int parentId = 0;
};

struct SkinWindowPos {
    int id = 0;
    SkinRect rect;
};

// One colour of the skin's "Palette": its element name and its value in the
// 0x00BBGGRR form of "CtlBkColor".
struct SkinColour {
    std::string role;  // Base, Text, Highlight, HighlightedText, Button, ...
    unsigned value = 0;
};

struct SkinDefinition {
    std::vector<SkinButtonEntry> buttons;
    std::vector<SkinStaticEntry> statics;
    std::vector<SkinWindowPos> windowPositions;
    std::string backgroundPath;  // "BackGround"/"szFilePath"; empty when missing

    // Pictures and colours for the parts the window otherwise draws itself; empty
    // when the skin does not give them.
    std::string previewIdlePath;         // "PreviewScreen"/"szFilePath"
    std::string sliderChannelPath;       // "SeekSlider"/"szChannel"
    std::string sliderFilledPath;        // "SeekSlider"/"szFilledChannel"
    std::string sliderThumbPath;         // "SeekSlider"/"szThumb"
    std::string sliderPressedThumbPath;  // "SeekSlider"/"szPressedThumb"
    std::vector<SkinColour> palette;     // only the colours that are numbers
};

// At most this many entries of each list (and colours of the palette) are read.
inline constexpr int kMaxSkinListEntries = 260;

// The main window's section of a skin definition file.
inline constexpr const char* kMainSkinSection = "MainDlgSetting";

// The definition file of a skin folder (which ends with '/').
std::string SkinDefinitionFile(const std::string& skinFolder);

// Reads section `section` of "AppSetting" from `file`. False when the file cannot
// be loaded; a missing section or list reads as empty.
bool ReadSkinDefinition(const std::string& file, const std::string& section,
                        SkinDefinition& definition);
