#pragma once

#include <string>

#include "converter/core/ini.h"

// How the outputs of a batch are named: section [Output] of Config.ini.
struct OutputSettings {
    bool keepFolders = false;   // KeepFolders: the sources' folders below an added folder
    std::string namePattern;    // NamePattern: e.g. "{artist}/{album}/{track} {title}"
    bool skipExisting = false;  // WhenExists: "skip", or "rename" (add a number)
    bool keepCover = true;      // KeepCover: carry cover pictures into the outputs

    bool operator==(const OutputSettings&) const = default;
};

// The user settings kept in Config.ini from one run to the next. Read once when
// the main window starts and written once when it closes (interface thread).
struct Settings {
    std::string skin = "Default";  // System/Skin: folder under Skins/
    std::string defOutput;         // System/DefOutput: empty means the default output folder
    std::string defProfile;        // System/DefProfile: profile selected at start-up
    int videoDriver = 4;           // System/VideoDriver: 4 OpenGL, 5 OpenGL 2, 6 Direct3D
    bool multiThread = true;       // System/MultiThread
    bool openDestDir = true;       // General/OpenDestDir: open the output folder after a batch
    int loudness = 0;              // Output/Loudness: even loudness target in LUFS, 0 off
    bool loudnessAlbum = false;    // Output/LoudnessAlbum: one gain per album, not per track
    bool replayGainOnly = false;   // Output/ReplayGainOnly: FLAC gets tags, not a gain
    OutputSettings output;         // Output/...

    bool operator==(const Settings&) const = default;
};

// Config.ini in the program folder.
std::string ConfigFilePath();

// A missing or unreadable file gives the defaults above.
Settings LoadSettings(const CIni& ini);

// Writes the values in the order Skin, DefOutput, DefProfile, VideoDriver,
// MultiThread, OpenDestDir, then the [Output] section (Loudness, LoudnessAlbum,
// ReplayGainOnly, KeepFolders, NamePattern, WhenExists, KeepCover); the yes/no
// values as "1" or "0". Every value is attempted; false when any of them could
// not be written. A Loudness that is no offered target reads as off.
bool SaveSettings(CIni& ini, const Settings& settings);
