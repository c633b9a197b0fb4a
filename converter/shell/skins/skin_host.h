#pragma once

#include <string>

class CBitmapEx;
class CMainControls;
class QWidget;
struct SkinExtras;

// What switching skins needs of the main window: its controls by id, its
// background picture, the skin's extras re-applied and the skin's name kept.
// The main window provides it; the skin part never sees the window's class.
// Interface thread only.
class ISkinHost {
public:
    virtual ~ISkinHost() = default;

    // The window: parent of the skin dialog, repainted after a switch.
    virtual QWidget& SkinnedWindow() = 0;
    virtual const CMainControls& Controls() const = 0;
    virtual CBitmapEx& SkinBackground() = 0;
    // Applies what the skin gives beyond its controls (colours, pictures).
    virtual void ApplySkinExtras(const SkinExtras& extras) = 0;
    // The name kept in the settings.
    virtual const std::string& SkinName() const = 0;
    virtual void SetSkinName(const std::string& name) = 0;
};
