#pragma once

#include <QString>
#include <string>
#include <vector>

#include "converter/shell/skins/skin_definition.h"

class CBitmapEx;
class CMainControls;
struct SkinExtras;

// The skin step of the main window's start-up: applies the skin `skinName`
// ("Default" when empty) to the controls and loads its background into
// `background`, then makes the fixed layout adjustments (Options and Add DVD
// hidden and disabled, the subtitle and audio track row hidden, the profile row
// 10 and the output row 5 pixels up). Returns the skin's extras, read from the
// same definition (none when it cannot be read).
SkinExtras ApplyStartupSkin(const std::string& skinName, const CMainControls& controls,
                            CBitmapEx& background);

// Every picture file that the main window's section of the skin in `skinFolder`
// names (controls, background, preview and seek slider), as the loaders are
// given them, in the order the window loads them; empty when the definition
// cannot be read.
std::vector<QString> MainSkinPictureFiles(const std::string& skinFolder);

// The fixed look of the title and the labels: the product title in bold near-white
// at (32, 6), the labels and the time label in regular near-black.
void ApplyFixedLook(const CMainControls& controls);

// The product title the title static paints and the text pass gives the caption.
inline constexpr const char* kProductTitle = "Quillon Audio Converter";
