/*
 * Provides helpers for the shell tests: one-colour and four-frame BMP pictures, and
 * ProgramFolderFixture, which points the program folder and HOME at a temporary folder for its
 * lifetime and resets them in its destructor. The fixture also writes an empty icon catalogue,
 * builds skin folders, copies the language files and gathers the files under Scribe into one
 * string.
 */
#include "shell_test_support.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>

#include "platform/program_folder.h"

namespace shelltest {

void WriteBitmap(const std::string& path, const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(path), "BMP");
}

void WriteButtonStrip(const std::string& path, const QSize& frameSize) {
    // The frames lie side by side, so the strip is four frame widths wide.
    QImage image(frameSize.width() * 4, frameSize.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    const QColor shades[] = {QColor(60, 90, 160), QColor(80, 120, 200), QColor(40, 60, 120),
                             QColor(120, 120, 120)};
    for (int frame = 0; frame < 4; ++frame) {
        painter.fillRect(frame * frameSize.width(), 0, frameSize.width(), frameSize.height(),
                         shades[frame]);
    }
    // Painting is ended before the image is saved.
    painter.end();
    image.save(QString::fromStdString(path), "BMP");
}

ProgramFolderFixture::ProgramFolderFixture() {
    platform::SetProgramFolder(m_folder.Path());
    const char* home = std::getenv("HOME");
    // An unset HOME is remembered as an empty string, and the destructor then sets HOME to that
    // empty string.
    m_oldHome = home != nullptr ? home : "";
    std::filesystem::create_directories(m_folder / "home");
    setenv("HOME", (m_folder / "home").c_str(), 1);
    // With the XDG variables removed, per-user folders fall back to locations under the new HOME.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_STATE_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    // An icon catalogue without profiles: the profile picker stays empty and
    // start-up shows no "Initial Profiles failed!" box.
    std::filesystem::create_directories(m_folder / "Profiles/icon");
    WriteFile(m_folder / "Profiles/icon/Config.xml", "<IconList/>");
}

ProgramFolderFixture::~ProgramFolderFixture() {
    platform::SetProgramFolder("");
    setenv("HOME", m_oldHome.c_str(), 1);
}

void ProgramFolderFixture::CopyLanguages() const {
    std::filesystem::copy(QUILLON_SOURCE_DIR "/data/Lang", m_folder / "Lang",
                          std::filesystem::copy_options::recursive);
}

std::string ProgramFolderFixture::MakeSkin(const std::string& name, const std::string& xml) const {
    const std::string folder = m_folder / ("Skins/" + name);
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/SkinSetting.xml", xml);
    return folder + "/";
}

std::string ProgramFolderFixture::Log() const {
    std::string all;
    if (!std::filesystem::exists(m_folder / "Scribe")) return all;
    // Every file in Scribe is appended in directory iteration order; if Scribe does not exist, the
    // result is an empty string.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Scribe")) {
        all += ReadFile(entry.path().string());
    }
    return all;
}

}  // namespace shelltest
