#pragma once

// A program folder of its own for main-window tests, with skins drawn on the spot.

#include <QColor>
#include <QSize>
#include <string>

#include "common/temp_folder.h"

namespace shelltest {

// A one-colour picture saved as a Windows bitmap.
void WriteBitmap(const std::string& path, const QSize& size, const QColor& colour);

// A four-frame button strip (each frame a different shade) of `frameSize` frames.
void WriteButtonStrip(const std::string& path, const QSize& frameSize);

// Makes the program folder point at a fresh temporary folder, sends the user's
// documents folder into it, and puts the folder back afterwards.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();

    const TempFolder& Folder() const { return m_folder; }
    std::string Path(const std::string& name) const { return m_folder / name; }
    // The language files of the source tree, copied into Lang/.
    void CopyLanguages() const;
    // Skins/<name>/ with `xml` as its SkinSetting.xml; returns the folder ('/').
    std::string MakeSkin(const std::string& name, const std::string& xml) const;
    // The documents folder the window sees.
    std::string Documents() const { return m_folder / "home/Documents"; }
    // Today's log, whole.
    std::string Log() const;

private:
    TempFolder m_folder;
    std::string m_oldHome;
};

}  // namespace shelltest
