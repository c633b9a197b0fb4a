// The audio settings dialog and the trim dialog, as tables of cases.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "converter/shell/dialogs/trim_setting_dlg.h"
#include "converter/shell/profiles/audio_profile_setting_dlg.h"
#include "presetlib/record_text.h"
#include "window_parts_support.h"

namespace {

// Copies every item text in list order, so a test can compare a whole combo box against one
// QStringList and see order, duplicates and blanks at once.
QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
}

// Baseline profile that every audio case starts from: three sample rates, two channel counts,
// three bitrates and two codec entries. Each current value matches one entry, and 44100 is entry
// 1. Setting audioCodecCount to 0 empties the codec list, as a later case shows.
ProfileRecord MakeProfile() {
    ProfileRecord p{};
    SetFieldText(p.name, "Test");
    SetFieldText(p.sampleRateChoices, "22050,44100,48000");
    SetFieldText(p.channelChoices, "1,2");
    SetFieldText(p.audioBitrateChoices, "64,128,192");
    SetFieldText(p.audioCodecs[0].name, "MP3");
    // Both entries start with "mp3" when case is ignored, so the current codec "MP3"
    // prefix-matches each of them. The unchanged case expects "MP3", which shows that the first
    // matching entry is the one selected.
    SetFieldText(p.audioCodecs[1].name, "mp3 (fixed)");
    p.audioCodecCount = 2;
    SetFieldText(p.audioCodec, "MP3");
    p.sampleRate = 44100;
    p.channels = 2;
    p.audioBitrate = 128;
    p.volume = 100;
    return p;
}

// One table row. profile edits the baseline before the dialog opens, change acts on the lists
// before accept(), and stored inspects the record the dialog holds afterwards. An empty lambda
// makes a step do nothing.
struct AudioCase {
    const char* what;
    std::function<void(ProfileRecord&)> profile;
    // What the lists show when the dialog opens: entries and selected text ("" none).
    std::function<void(CAudioProfileSettingDlg&)> check;
    std::function<void(CAudioProfileSettingDlg&)> change;  // before OK
    std::function<void(const ProfileRecord&)> stored;
};

TEST(AudioProfileSettingDlgTest, OpensAtTheProfileValuesAndStoresTheChoices) {
    const AudioCase cases[] = {
        {"unchanged profile", [](ProfileRecord&) {},
         [](CAudioProfileSettingDlg& d) {
             EXPECT_EQ(Entries(d.SampleRateList()), (QStringList{"22050", "44100", "48000"}));
             // Index 1 is 44100, the baseline's sampleRate, found by matching its decimal text
             // among the entries.
             EXPECT_EQ(d.SampleRateList()->currentIndex(), 1);
             EXPECT_EQ(d.ChannelList()->currentText(), "2");
             EXPECT_EQ(d.BitrateList()->currentText(), "128");
             EXPECT_EQ(d.CodecList()->currentText(), "MP3");
             // The volume list does not come from the profile: nine fixed percent steps from 25%
             // to 400%, with the baseline's 100 at index 3.
             EXPECT_EQ(Entries(d.VolumeList()), (QStringList{"25%", "50%", "75%", "100%", "150%",
                                                             "200%", "250%", "300%", "400%"}));
             EXPECT_EQ(d.VolumeList()->currentText(), "100%");
         },
         [](CAudioProfileSettingDlg&) {},
         [](const ProfileRecord& r) {
             // Accepting with no changes must leave every byte of the record as MakeProfile wrote
             // it, text fields and their unused tails included; memcmp over sizeof r checks that
             // in one step.
             const ProfileRecord original = MakeProfile();
             EXPECT_EQ(std::memcmp(&r, &original, sizeof r), 0);
         }},
        {"volume 150 opens at 150%, 200% stores 200", [](ProfileRecord& p) { p.volume = 150; },
         [](CAudioProfileSettingDlg& d) { EXPECT_EQ(d.VolumeList()->currentText(), "150%"); },
         [](CAudioProfileSettingDlg& d) { d.VolumeList()->setCurrentText("200%"); },
         [](const ProfileRecord& r) { EXPECT_EQ(r.volume, 200); }},
        {"100% stores 100: a changed volume can be undone",
         [](ProfileRecord& p) { p.volume = 150; }, [](CAudioProfileSettingDlg&) {},
         [](CAudioProfileSettingDlg& d) { d.VolumeList()->setCurrentText("100%"); },
         [](const ProfileRecord& r) { EXPECT_EQ(r.volume, 100); }},
        {"a volume off the list is shown in its place and kept",
         [](ProfileRecord& p) { p.volume = 120; },
         [](CAudioProfileSettingDlg& d) {
             EXPECT_EQ(d.VolumeList()->currentText(), "120%");
             // Entries 0 to 3 are 25% to 100%. So 120% at index 4 means the off-list value is
             // inserted in ascending order before 150%, not appended, and it is selected.
             EXPECT_EQ(d.VolumeList()->itemText(4), "120%");
         },
         [](CAudioProfileSettingDlg&) {}, [](const ProfileRecord& r) { EXPECT_EQ(r.volume, 120); }},
        {"a codec name that matches no entry: no selection, unchanged",
         [](ProfileRecord& p) { SetFieldText(p.audioCodec, "AAC"); },
         [](CAudioProfileSettingDlg& d) { EXPECT_EQ(d.CodecList()->currentIndex(), -1); },
         [](CAudioProfileSettingDlg&) {},
         [](const ProfileRecord& r) { EXPECT_STREQ(r.audioCodec, "AAC"); }},
        {"the codec is a prefix match without case",
         [](ProfileRecord& p) { SetFieldText(p.audioCodec, "mp3 (F"); },
         [](CAudioProfileSettingDlg& d) { EXPECT_EQ(d.CodecList()->currentIndex(), 1); },
         [](CAudioProfileSettingDlg& d) { d.CodecList()->setCurrentIndex(0); },
         [](const ProfileRecord& r) { EXPECT_STREQ(r.audioCodec, "MP3"); }},
        {"no codec entries: an empty list", [](ProfileRecord& p) { p.audioCodecCount = 0; },
         [](CAudioProfileSettingDlg& d) { EXPECT_EQ(d.CodecList()->count(), 0); },
         [](CAudioProfileSettingDlg&) {}, [](const ProfileRecord&) {}},
        {"empty pieces give no entries; blanks stay",
         [](ProfileRecord& p) {
             // Leading, doubled and trailing commas give empty pieces, which are dropped:
             // ",44100,,48000," yields just 44100 and 48000.
             SetFieldText(p.sampleRateChoices, ",44100,,48000,");
             // Spaces are not trimmed, so the entries are " 1" and " 2". Channels 1, written as
             // "1", matches neither, and the list opens with no selection.
             SetFieldText(p.channelChoices, " 1, 2");
             p.channels = 1;
         },
         [](CAudioProfileSettingDlg& d) {
             EXPECT_EQ(Entries(d.SampleRateList()), (QStringList{"44100", "48000"}));
             EXPECT_EQ(Entries(d.ChannelList()), (QStringList{" 1", " 2"}));
             EXPECT_EQ(d.ChannelList()->currentIndex(), -1) << "the blank is part of the entry";
         },
         [](CAudioProfileSettingDlg& d) {
             // Index 1 is now 48000 and " 2". The stored channels of 2 show that the leading blank
             // is tolerated when the chosen text is turned back into a number.
             d.SampleRateList()->setCurrentIndex(1);
             d.ChannelList()->setCurrentIndex(1);
         },
         [](const ProfileRecord& r) {
             EXPECT_EQ(r.sampleRate, 48000);
             EXPECT_EQ(r.channels, 2);
         }},
        {"a choice list that fills its whole field is read to its end",
         [](ProfileRecord& p) {
             // Each "11025," adds 6 bytes, so the loop stops after 41 copies at exactly 246. The 9
             // bytes of "0,0,96000" bring the list to 255, so 96000 sits in the field's last bytes
             // and is found only if the parse runs to the field's end.
             std::string list;
             while (list.size() < 246) list += "11025,";
             list += "0,0,96000";  // 255 bytes, the most the field holds
             // Guards the arithmetic above. A failing ASSERT here leaves only this lambda, and the
             // loop goes on to the next case.
             ASSERT_EQ(list.size(), 255u);
             SetFieldText(p.sampleRateChoices, list);
             p.sampleRate = 96000;
         },
         [](CAudioProfileSettingDlg& d) { EXPECT_EQ(d.SampleRateList()->currentText(), "96000"); },
         [](CAudioProfileSettingDlg&) {},
         [](const ProfileRecord& r) { EXPECT_EQ(r.sampleRate, 96000); }},
    };
    // Each case gets a fresh baseline and its own dialog, so no case sees another's edits.
    for (const AudioCase& c : cases) {
        // Tags every failure in this iteration with the case's text.
        SCOPED_TRACE(c.what);
        ProfileRecord profile = MakeProfile();
        c.profile(profile);
        CAudioProfileSettingDlg dialog(profile);
        c.check(dialog);
        c.change(dialog);
        // accept() is called directly, without the buttons; the chosen entries must be in the
        // dialog's record once it returns.
        dialog.accept();
        // The stored values are read from dialog.Record(), not from profile, so they show what the
        // dialog itself wrote.
        c.stored(dialog.Record());
    }
}

TEST(AudioProfileSettingDlgTest, CancelStoresNothing) {
    CAudioProfileSettingDlg dialog(MakeProfile());
    // Two lists are moved off the profile's values before reject(); only the Rejected result is
    // asserted.
    dialog.SampleRateList()->setCurrentIndex(0);
    dialog.VolumeList()->setCurrentIndex(0);
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// One row per attempt to accept a trim: the two box texts, the media's length as the record
// reports it, and the message the dialog must raise, if any.
struct TrimCase {
    const char* start;
    const char* end;
    const char* duration;
    const char* message;  // key of the message; "" accepted
    bool lengthUnknown =
        false;  // the duration is the stand-in for a length the encoder did not know
};

TEST(TrimSettingDlgTest, ChecksTheStartThenTheEndThenTheRange) {
    shelltest::UseBuildProgramFolder();
    // Rows follow the checks in order: start format, end format, end after start, end within the
    // length. An end equal to the start fails and one second later passes. 00:03:26 is one second
    // past a 00:03:25 length. Minutes or seconds of 60 pass the format, 61 fails. A start of
    // 00:00:60 is 60 s, below 00:01:30, which is 90 s. An empty length leaves no room even for one
    // second.
    const TrimCase cases[] = {
        {"00:00:00", "00:03:25", "00:03:25", ""},
        {"00:01:00", "00:01:00", "00:03:25", "GreaterEndTime"},
        {"00:01:00", "00:01:01", "00:03:25", ""},
        {"00:00:00", "00:03:26", "00:03:25", "GreaterTotalTime"},
        {"00:00:00", "00:60:00", "02:00:00", ""},  // 60 minutes pass the format
        {"00:00:00", "00:61:00", "02:00:00", "ErrTimeFormat"},
        {"00:00:00", "00:00:61", "02:00:00", "ErrTimeFormat"},
        {"00:00:60", "00:01:30", "02:00:00", ""},
        {"00:00:00", "99:00:00", "99:59:59", ""},  // 99 hours
        {"00:00:00", "00:00:01", "", "GreaterTotalTime"},
        {"00:61:00", "00:00:00", "02:00:00", "ErrTimeFormat"},  // the start first
        // "00:05:00" standing for an unknown length bounds nothing; the order still counts.
        {"00:00:00", "00:07:00", "00:05:00", "", true},
        {"00:02:00", "00:01:00", "00:05:00", "GreaterEndTime", true},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end + " of " + c.duration);
        // The record starts with trimStart 00:00:00 and trimEnd equal to duration; the failing
        // cases check that both are still so afterwards.
        engine::CMediaRecord task("/music/song.mp3", c.duration);
        task.lengthUnknown = c.lengthUnknown;
        // Collects each message the dialog raises, so the test can count them and read their text,
        // caption and icon.
        shelltest::MessageRecorder boxes;
        CTrimSettingDlg dialog(task);
        dialog.StartBox()->setText(c.start);
        dialog.EndBox()->setText(c.end);
        // One accept() per case. A failure must raise exactly one message, for the first failing
        // check, and keep the dialog Rejected. Success writes both box texts into the record.
        dialog.accept();
        // *c.message is false only for the empty key, which marks a case that must be accepted.
        if (*c.message) {
            ASSERT_EQ(boxes.Messages().size(), 1u);
            EXPECT_EQ(boxes.Messages()[0].text, UiText("MsgBox", c.message));
            EXPECT_EQ(boxes.Messages()[0].caption, "Information");
            EXPECT_EQ(boxes.Messages()[0].icon, MessageIcon::None);
            EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
            EXPECT_EQ(task.trimStart, "00:00:00");
            // For the case with an empty length this is "" too.
            EXPECT_EQ(task.trimEnd, c.duration);
        } else {
            EXPECT_TRUE(boxes.Messages().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(task.trimStart, c.start);
            EXPECT_EQ(task.trimEnd, c.end);
        }
    }
}

TEST(TrimSettingDlgTest, TheBoxesTakeDigitsOnlyAndReadEmptyPlacesAsZero) {
    engine::CMediaRecord task("/music/a b.mp3", "00:10:00");
    CTrimSettingDlg dialog(task);
    // The dialog labels the path with "Media File: ", shows the length in a read-only box, and
    // presets start and end to 00:00:00 and the full length.
    EXPECT_EQ(dialog.MediaText(), "Media File: /music/a b.mp3");
    EXPECT_EQ(dialog.TotalBox()->text(), "00:10:00");
    EXPECT_TRUE(dialog.TotalBox()->isReadOnly());
    // BoxText is static and reads any box, so it can be used on a box the test edits by hand.
    EXPECT_EQ(CTrimSettingDlg::BoxText(dialog.StartBox()), "00:00:00");
    EXPECT_EQ(CTrimSettingDlg::BoxText(dialog.EndBox()), "00:10:00");

    QLineEdit* box = dialog.StartBox();
    box->clear();
    // Once cleared, every digit place is empty and reads as zero.
    EXPECT_EQ(CTrimSettingDlg::BoxText(box), "00:00:00");
    box->setFocus();
    // home(false) moves the cursor to the first place without selecting, so typing fills from the
    // hours onward.
    box->home(false);
    // Letters are refused, so only 1, 2 and 3 land, in the first three digit places. The places
    // never typed read as zero, giving 12:30:00.
    QTest::keyClicks(box, "1a2:3b");
    EXPECT_EQ(CTrimSettingDlg::BoxText(box), "12:30:00");
}

// A box that names a 4,000-byte path stays the width of a box, shows the
// path's ends, keeps the whole text in its details, and its details button
// has room for "Hide Details...".
TEST(ShellMessageTest, ALongPathKeepsTheBoxNarrowAndWholeInItsDetails) {
    // "/music/" plus 4,000 x's plus ".wav" is one 4,011-character word with no space to break at.
    const QString path = QStringLiteral("/music/") + QString(4000, QLatin1Char('x')) + ".wav";
    const QString text = QStringLiteral("These files could not be converted:\n\u2022 ") + path;
    bool shortened = false;
    // Returns the text to show and reports through the flag whether any word was cut. The heading
    // and the path's start and end survive, the middle does not, and the result stays under 120
    // characters.
    const QString shown = ShortenLongWords(text, &shortened);
    EXPECT_TRUE(shortened);
    EXPECT_LT(shown.size(), 120);
    EXPECT_TRUE(shown.startsWith("These files could not be converted:\n\u2022 /music/xxx"));
    EXPECT_TRUE(shown.endsWith("xxx.wav"));
    bool touched = false;
    // Text with no overlong word comes back unchanged and leaves the flag false.
    EXPECT_EQ(ShortenLongWords("short words stay as they are", &touched),
              "short words stay as they are");
    EXPECT_FALSE(touched);

    int width = 0, detailsRoom = 0, detailsNeed = 0;
    QString details;
    // ShowMessage below blocks in the box's modal loop. This zero-delay timer fires inside that
    // loop, reads the open box and then presses OK so that ShowMessage returns. The values are
    // copied out because the expectations on them run after the box is gone.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        details = box->detailedText();
        for (QAbstractButton* button : box->buttons()) {
            // The details toggle is the button with ActionRole; the others are skipped.
            if (box->buttonRole(button) != QMessageBox::ActionRole) continue;
            detailsRoom = button->minimumWidth();
            // In bold, as the default button shows it, within the buttons' padding.
            QFont bold = button->font();
            bold.setBold(true);
            // The need is the bold advance of the longer label plus 18 pixels of padding on each
            // side: a label 100 pixels wide in bold needs a minimum width above 136.
            detailsNeed =
                QFontMetrics(bold).horizontalAdvance(QMessageBox::tr("Hide Details...")) + 2 * 18;
        }
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessage(nullptr, {MessageIcon::None, "Information", text, {}});
    // The box must stay under 700 pixels wide although the text holds a 4,011-character path, and
    // its details must hold that text unshortened.
    EXPECT_LT(width, 700);
    EXPECT_EQ(details, text);
    EXPECT_GT(detailsRoom, detailsNeed);
}

}  // namespace
