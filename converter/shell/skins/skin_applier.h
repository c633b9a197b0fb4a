#pragma once

#include <QWidget>
#include <functional>
#include <string>

class CBitmapEx;
struct SkinDefinition;

// Finds a window's control by its id; null when the window has none.
using ControlFinder = std::function<QWidget*(int id)>;

// The skin folder of `skinName` under Skins/ of the program folder (or of the
// user's data folder), ending with '/'; an empty name gives the "Default" folder.
std::string SkinFolder(const std::string& skinName);

// Applies the bitmap buttons, bitmap statics and window positions of `section`
// of the skin's definition file to the controls `find` knows. A file that cannot
// be read changes nothing; ids that name no control are skipped.
void ApplySkinControls(const std::string& skinFolder, const ControlFinder& find,
                       const std::string& section);
// The same from a definition already read from `skinFolder`.
void ApplySkinControls(const std::string& skinFolder, const SkinDefinition& definition,
                       const ControlFinder& find);

// Puts the section's background picture into `holder` (none when the file names
// no loadable picture). A file that cannot be read leaves `holder` as it was.
void LoadSkinBackground(const std::string& skinFolder, CBitmapEx& holder,
                        const std::string& section);
// The same from a definition already read from `skinFolder`.
void LoadSkinBackground(const std::string& skinFolder, const SkinDefinition& definition,
                        CBitmapEx& holder);
