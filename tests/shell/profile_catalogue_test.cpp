// The profile catalogue in the real picker, from profile files and icon
// catalogues written by the tests.
#include "converter/shell/profiles/profile_catalogue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QTreeWidgetItem>
#include <filesystem>

#include "converter/core/settings.h"
#include "converter/shell/profiles/audio_profile_setting_dlg.h"
#include "converter/skin/tree_combo_box.h"
#include "window_parts_support.h"

namespace {

// One profile file to write: `file` is its name under Profiles/, and `icon` and `groupIcon` are
// keys looked up in the icon catalogue that SetUp writes, so a key other than red, green or blue
// names no picture.
struct Profile {
    std::string file, name, group, icon, groupIcon;
};

// Builds a complete audio profile around the given name, group and icon keys. The rest is fixed:
// its Default block (44100 Hz, volume 100) is what picking the profile again puts back, and its
// SampleRate list makes index 2 of the settings dialog mean 48000.
std::string ProfileXml(const Profile& p) {
    return "<?xml version=\"1.0\"?><Profile><name>" + p.name + "</name><Group>" + p.group +
           "</Group><ProfileIcon>" + p.icon + "</ProfileIcon><GroupIcon>" + p.groupIcon +
           "</GroupIcon><MediaType>audio</MediaType><AudioCodes><AudioCC name=\"MP3\"><Oac>"
           "MP3LAME</Oac></AudioCC></AudioCodes><SampleRate>22050,44100,48000</SampleRate>"
           "<Channel>1,2</Channel><AudioBitrate>64,128,192</AudioBitrate><Default><AudioCodes>"
           "MP3</AudioCodes><SampleRate>44100</SampleRate><Channels>2</Channels><AudioBitrate>"
           "128</AudioBitrate><Volume>100</Volume><Format>mp3</Format></Default></Profile>";
}

class ProfileCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::UseBuildProgramFolder();
        std::filesystem::create_directories(folder_ / "Profiles/icon");
        // Three pictures: red, green, blue, named by their colour.
        const struct {
            const char* name;
            QColor colour;
        } pictures[] = {{"red", Qt::red}, {"green", Qt::green}, {"blue", Qt::blue}};
        // The catalogue names the pictures in the order red, green, blue, so green is image 1 and
        // blue is image 2 in the assertions below.
        std::string icons = "<IconList>";
        for (const auto& picture : pictures) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(picture.colour);
            // Each picture is saved beside Config.xml and named there by a path relative to the
            // program folder, Profiles/icon/<colour>.bmp.
            image.save(QString::fromStdString(folder_ / "Profiles/icon/") + picture.name + ".bmp");
            icons += std::string("<Icon><Name>") + picture.name + "</Name><Path>Profiles/icon/" +
                     picture.name + ".bmp</Path></Icon>";
        }
        WriteFile(folder_ / "Profiles/icon/Config.xml", icons + "</IconList>");
    }

    void WriteProfiles(const std::vector<Profile>& profiles) {
        for (const Profile& p : profiles)
            WriteFile(folder_ / ("Profiles/" + p.file), ProfileXml(p));
    }

    std::unique_ptr<CProfileCatalogue> Build(const std::string& defaultProfile) {
        auto catalogue = std::make_unique<CProfileCatalogue>(&picker_, nullptr);
        // Build's result is kept in built_ so that a test still gets the catalogue object back
        // after a failed build.
        built_ = catalogue->Build(folder_.Path(), defaultProfile);
        return catalogue;
    }

    // "group: name name | group: name" in display order.
    std::string Tree() const {
        std::string text;
        CComboTree* tree = picker_.DropDownTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* group = tree->topLevelItem(i);
            if (i > 0) text += " | ";
            text += group->text(0).toStdString() + ":";
            for (int j = 0; j < group->childCount(); ++j)
                text += " " + group->child(j)->text(0).toStdString();
        }
        return text;
    }
    // Row `row` under the `group`-th top-level item; nothing checks the range, so both must exist.
    QTreeWidgetItem* Item(int group, int row) const {
        return picker_.DropDownTree()->topLevelItem(group)->child(row);
    }

    // Picks `item` as a mouse choice does.
    void Pick(QTreeWidgetItem* item) {
        // The item is made current first so that ChooseCaretItem acts on it, the way a mouse
        // choice would.
        picker_.DropDownTree()->setCurrentItem(item);
        picker_.ChooseCaretItem();
    }

    TempFolder folder_;
    CTreeComboBox picker_;
    bool built_ = false;
};

// The five records give case-sensitive groups in order of first appearance: A2 joins Alpha
// although beta comes between them, and beta and Beta stay apart.
TEST_F(ProfileCatalogueTest, GroupsFollowRecordOrderAndDifferInLetterCase) {
    WriteProfiles({{"1.dat", "A1", "Alpha", "red", "green"},
                   {"2.dat", "B1", "beta", "green", "blue"},
                   {"3.dat", "A2", "Alpha", "blue", "red"},
                   {"4.dat", "B2", "Beta", "unknown-key", "blue"},
                   {"5.dat", "C1", "gamma", "", "nothing"}});
    auto catalogue = Build("A2");
    ASSERT_TRUE(built_);
    EXPECT_EQ(catalogue->Count(), 5);
    EXPECT_EQ(Tree(), "Alpha: A1 A2 | beta: B1 | Beta: B2 | gamma: C1");
    // Icons by key; the group takes its first record's group icon; an unknown
    // key gives icon 0.
    EXPECT_EQ(CComboTree::ItemImage(picker_.DropDownTree()->topLevelItem(0)), 1);
    EXPECT_EQ(CComboTree::ItemImage(Item(0, 1)), 2);
    EXPECT_EQ(CComboTree::ItemImage(Item(2, 0)), 0);
    EXPECT_EQ(CComboTree::ItemImage(picker_.DropDownTree()->topLevelItem(3)), 0);
    // B2 is the fourth record written, so its item carries record index 3.
    EXPECT_EQ(CComboTree::ItemData(Item(2, 0)), 3);
    EXPECT_EQ(picker_.DropHeight(), 255);
    // DefProfile selected and copied into the current record.
    EXPECT_EQ(picker_.LabelText(), "A2");
    EXPECT_STREQ(catalogue->Current().name, "A2");
}

// The user folder passed as the third argument is read after the program folder, so its group Mine
// comes after Alpha, and its profile can still be the default.
TEST_F(ProfileCatalogueTest, AUsersOwnProfilesFollowTheShippedOnes) {
    WriteProfiles({{"1.dat", "A1", "Alpha", "red", "green"}});
    TempFolder user;
    std::filesystem::create_directories(user / "Profiles");
    WriteFile(user / "Profiles/9.dat", ProfileXml({"9.dat", "U1", "Mine", "blue", "blue"}));
    auto catalogue = std::make_unique<CProfileCatalogue>(&picker_, nullptr);
    ASSERT_TRUE(catalogue->Build(folder_.Path(), "U1", {user.Path()}));
    EXPECT_EQ(catalogue->Count(), 2);
    EXPECT_EQ(Tree(), "Alpha: A1 | Mine: U1");
    EXPECT_STREQ(catalogue->Current().name, "U1");
}

TEST_F(ProfileCatalogueTest, AnUnknownDefaultProfileSelectsTheFirstProfile) {
    // Group Z is placed before Y, so groups are not sorted and the first profile is the first
    // record; WriteBack then stores its name as the default.
    WriteProfiles({{"1.dat", "Second group first", "Z", "red", "red"},
                   {"2.dat", "Other", "Y", "red", "red"}});
    auto catalogue = Build("No such profile");
    EXPECT_EQ(picker_.LabelText(), "Second group first");
    EXPECT_STREQ(catalogue->Current().name, "Second group first");
    Settings settings;
    catalogue->WriteBack(settings);
    EXPECT_EQ(settings.defProfile, "Second group first");
}

TEST_F(ProfileCatalogueTest, WithoutTheIconCatalogueItSaysSoAndLeavesThePickerEmpty) {
    WriteProfiles({{"1.dat", "A1", "Alpha", "red", "red"}});
    // Removing only the icon catalogue is enough to make Build fail, although a profile file is
    // present.
    std::filesystem::remove(folder_ / "Profiles/icon/Config.xml");
    shelltest::MessageRecorder boxes;
    auto catalogue = Build("A1");
    EXPECT_FALSE(built_);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, "Initial Profiles failed!");
    EXPECT_EQ(boxes.Messages()[0].caption, "Information");
    EXPECT_EQ(picker_.DropDownTree()->topLevelItemCount(), 0);
    // After the failure Current() must be all zero bytes, and WriteBack must empty a default that
    // was set beforehand.
    EXPECT_EQ(catalogue->Current().name[0], '\0');
    const ProfileRecord zero{};
    EXPECT_EQ(std::memcmp(&catalogue->Current(), &zero, sizeof zero), 0);
    Settings settings;
    settings.defProfile = "A1";
    catalogue->WriteBack(settings);
    EXPECT_EQ(settings.defProfile, "");
}

TEST_F(ProfileCatalogueTest, PickingAgainRestoresWhatSettingsChangedAndCancelChangesNothing) {
    WriteProfiles({{"1.dat", "A1", "Alpha", "red", "red"}, {"2.dat", "A2", "Alpha", "red", "red"}});
    auto catalogue = Build("A1");
    int changes = 0;
    // The slot is connected after Build, so only changes made by the steps below are counted.
    QObject::connect(catalogue.get(), &CProfileCatalogue::currentChanged, [&] { ++changes; });

    // Settings: choose 48000 and 200 %, accept.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CAudioProfileSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Index 2 of the 22050,44100,48000 list is 48000.
        dialog->SampleRateList()->setCurrentIndex(2);
        dialog->VolumeList()->setCurrentText("200%");
        dialog->accept();
    });
    catalogue->OpenSettings();
    EXPECT_EQ(catalogue->Current().sampleRate, 48000);
    EXPECT_EQ(catalogue->Current().volume, 200);

    // Settings again, changed and cancelled: nothing moves.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CAudioProfileSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->SampleRateList()->setCurrentIndex(0);
        dialog->reject();
    });
    catalogue->OpenSettings();
    EXPECT_EQ(catalogue->Current().sampleRate, 48000);

    // Picking the current profile again reloads its record from the profile's defaults, which
    // undoes 48000 Hz and 200 %.
    Pick(Item(0, 0));  // the same profile again
    EXPECT_EQ(catalogue->Current().sampleRate, 44100);
    EXPECT_EQ(catalogue->Current().volume, 100);
    Pick(Item(0, 1));
    EXPECT_STREQ(catalogue->Current().name, "A2");
    // The count expects the cancelled dialog to emit nothing, leaving three signals for the
    // accepted dialog and the two picks.
    EXPECT_EQ(changes, 3);
}

TEST_F(ProfileCatalogueTest, TheShippedProfilesFillThePickerWithTheirIcons) {
    auto catalogue = std::make_unique<CProfileCatalogue>(&picker_, nullptr);
    // Reads the profiles shipped in the build folder; the default must match one of their names
    // exactly.
    ASSERT_TRUE(catalogue->Build(QUILLON_BUILD_DIR "/", "FLAC - Lossless (44.1 kHz)"));
    EXPECT_EQ(picker_.LabelText(), "FLAC - Lossless (44.1 kHz)");
    EXPECT_GT(catalogue->Count(), 10);
    EXPECT_STREQ(catalogue->Current().name, picker_.LabelText().toStdString().c_str());
    for (int i = 0; i < picker_.DropDownTree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = picker_.DropDownTree()->topLevelItem(i);
        SCOPED_TRACE(group->text(0).toStdString());
        // Every group and every profile must resolve to a loaded picture, so a shipped icon key
        // missing from the catalogue fails here, with the group name in the trace.
        EXPECT_FALSE(picker_.Image(CComboTree::ItemImage(group)).isNull());
        for (int j = 0; j < group->childCount(); ++j)
            EXPECT_FALSE(picker_.Image(CComboTree::ItemImage(group->child(j))).isNull());
    }
}

}  // namespace
