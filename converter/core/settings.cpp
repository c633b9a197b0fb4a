/*
 * Maps the Settings struct to and from the Config.ini sections System, General and Output.
 * LoadSettings starts from a default-built Settings and passes each default to the reader as the
 * fallback for its key, so an absent key keeps its default. SaveSettings writes every key back
 * through the same CIni, and ConfigFilePath gives where that file lives.
 */
#include "converter/core/settings.h"

#include <cstdlib>

#include "converter/engine/loudness/loudness.h"
#include "platform/user_folders.h"

namespace {
const std::string kSystem = "System";
const std::string kGeneral = "General";
const std::string kOutput = "Output";
}  // namespace

std::string ConfigFilePath() {
    return platform::ConfigFolder() + "Config.ini";
}

Settings LoadSettings(const CIni& ini) {
    Settings s;
    s.skin = ini.GetString(kSystem, "Skin", s.skin);
    s.defOutput = ini.GetString(kSystem, "DefOutput", s.defOutput);
    s.defProfile = ini.GetString(kSystem, "DefProfile", s.defProfile);
    s.videoDriver = ini.GetInt(kSystem, "VideoDriver", s.videoDriver);
    s.multiThread = ini.GetBool(kSystem, "MultiThread");
    s.openDestDir = ini.GetBool(kGeneral, "OpenDestDir");
    // The targets are negative, which the profile-file number reading does not take.
    const long loudness = std::strtol(ini.GetString(kOutput, "Loudness", "0").c_str(), nullptr, 10);
    // Out-of-range numbers and text that strtol cannot read (which gives 0) both end as 0, meaning
    // off. For example, "-500" gives 0, while "-23" passes on to the target check.
    s.loudness = loudness >= -100 && loudness <= 0 ? static_cast<int>(loudness) : 0;
    if (!engine::IsLoudnessTarget(s.loudness)) s.loudness = 0;  // a hand-edited value
    // Off unless set: these two are new, a file without them means no.
    s.loudnessAlbum = ParseIniBool(ini.GetString(kOutput, "LoudnessAlbum", "0"));
    s.replayGainOnly = ParseIniBool(ini.GetString(kOutput, "ReplayGainOnly", "0"));
    OutputSettings& output = s.output;
    // The bool default goes in as 1 or 0, and any non-zero number read back counts as yes.
    output.keepFolders = ini.GetInt(kOutput, "KeepFolders", output.keepFolders ? 1 : 0) != 0;
    output.namePattern = ini.GetString(kOutput, "NamePattern", output.namePattern);
    // Any WhenExists text other than exactly "skip", including a missing key, means rename.
    output.skipExisting = ini.GetString(kOutput, "WhenExists", "rename") == "skip";
    output.keepCover = ini.GetInt(kOutput, "KeepCover", output.keepCover ? 1 : 0) != 0;
    return s;
}

bool SaveSettings(CIni& ini, const Settings& settings) {
    // Uses &= rather than && so that a failed write does not stop the writes after it.
    bool ok = true;
    ok &= ini.WriteString(kSystem, "Skin", settings.skin);
    ok &= ini.WriteString(kSystem, "DefOutput", settings.defOutput);
    ok &= ini.WriteString(kSystem, "DefProfile", settings.defProfile);
    ok &= ini.WriteInt(kSystem, "VideoDriver", settings.videoDriver);
    ok &= ini.WriteInt(kSystem, "MultiThread", settings.multiThread ? 1 : 0);
    ok &= ini.WriteInt(kGeneral, "OpenDestDir", settings.openDestDir ? 1 : 0);
    ok &= ini.WriteString(kOutput, "Loudness", std::to_string(settings.loudness));
    ok &= ini.WriteInt(kOutput, "LoudnessAlbum", settings.loudnessAlbum ? 1 : 0);
    ok &= ini.WriteInt(kOutput, "ReplayGainOnly", settings.replayGainOnly ? 1 : 0);
    const OutputSettings& output = settings.output;
    ok &= ini.WriteInt(kOutput, "KeepFolders", output.keepFolders ? 1 : 0);
    ok &= ini.WriteString(kOutput, "NamePattern", output.namePattern);
    ok &= ini.WriteString(kOutput, "WhenExists", output.skipExisting ? "skip" : "rename");
    ok &= ini.WriteInt(kOutput, "KeepCover", output.keepCover ? 1 : 0);
    return ok;
}
