/*
 * Turns the optional parts of a skin definition into loaded images and a QPalette. Pictures are
 * loaded relative to the skin folder. Each palette entry whose element name maps to a known role
 * is converted from its 0x00BBGGRR number into a QColor.
 */
#include "converter/shell/skins/skin_extras.h"

#include <utility>

#include "converter/shell/skins/skin_definition.h"
#include "converter/skin/image_file.h"

namespace {

QImage Picture(const std::string& skinFolder, const std::string& file) {
    // An empty path gives a null image instead of loading the folder itself.
    if (file.empty()) return {};
    return LoadImageFile(QString::fromStdString(skinFolder + file)).Image();
}

// Colours are written like "CtlBkColor": 0x00BBGGRR.
QColor FromColourRef(unsigned value) {
    // The low byte is red: 16744512 (0xFF8040) gives red 64, green 128 and blue 255.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

bool RoleOf(const std::string& name, QPalette::ColorRole& role) {
    // Names must match exactly, including case; MutedText maps to PlaceholderText.
    static const std::pair<const char*, QPalette::ColorRole> kRoles[] = {
        {"Base", QPalette::Base},
        {"Text", QPalette::Text},
        {"Highlight", QPalette::Highlight},
        {"HighlightedText", QPalette::HighlightedText},
        {"Button", QPalette::Button},
        {"ButtonText", QPalette::ButtonText},
        {"Window", QPalette::Window},
        {"WindowText", QPalette::WindowText},
        {"MutedText", QPalette::PlaceholderText},
    };
    for (const auto& [key, value] : kRoles) {
        if (name == key) {
            role = value;
            return true;
        }
    }
    return false;
}

}  // namespace

SkinExtras LoadSkinExtras(const std::string& skinFolder) {
    SkinDefinition definition;
    if (!ReadSkinDefinition(SkinDefinitionFile(skinFolder), kMainSkinSection, definition)) {
        // An unreadable file gives default extras, with hasPalette false.
        return {};
    }
    return LoadSkinExtras(skinFolder, definition);
}

SkinExtras LoadSkinExtras(const std::string& skinFolder, const SkinDefinition& definition) {
    SkinExtras extras;
    extras.previewIdle = CBitmapEx(Picture(skinFolder, definition.previewIdlePath));
    extras.sliderChannel = Picture(skinFolder, definition.sliderChannelPath);
    extras.sliderFilled = Picture(skinFolder, definition.sliderFilledPath);
    extras.sliderThumb = Picture(skinFolder, definition.sliderThumbPath);
    extras.sliderPressedThumb = Picture(skinFolder, definition.sliderPressedThumbPath);
    for (const SkinColour& colour : definition.palette) {
        QPalette::ColorRole role;
        if (!RoleOf(colour.role, role)) continue;
        // Set for all colour groups, so active, inactive and disabled widgets get the same colour.
        extras.palette.setColor(QPalette::All, role, FromColourRef(colour.value));
        extras.hasPalette = true;
    }
    return extras;
}
