/*
 * Builds the audio settings dialog: five non-editable combo boxes in a grid. Fill loads them from
 * a copy of the profile record, and accept writes the selections back into that copy. The
 * constructor creates every widget before Fill runs. ApplyDialogLook comes last so that it finds
 * the finished button box. Only accept writes to record_, and only for lists that have a
 * selection.
 */
#include "converter/shell/profiles/audio_profile_setting_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "converter/core/audio_choices.h"
#include "converter/engine/text/ascii_text.h"
#include "converter/shell/skins/dialog_look.h"
#include "presetlib/record_text.h"

namespace {

QComboBox* ChoiceList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    // Not editable, so accept can only read entries the list itself offers.
    list->setEditable(false);
    list->setMinimumWidth(120);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

void AddEntries(QComboBox* list, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) list->addItem(QString::fromStdString(entry));
}

// Selects the first entry that begins with `value` (no regard to case); no
// selection when none does.
void SelectByPrefix(QComboBox* list, const std::string& value) {
    // Clearing first means a value that no entry starts with leaves no selection, and accept then
    // keeps the record's old value. A record rate of 48000 against entries "44100" and "48000"
    // selects index 1.
    list->setCurrentIndex(-1);
    for (int i = 0; i < list->count(); ++i) {
        if (engine::StartsWithIgnoringCase(list->itemText(i).toStdString(), value)) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

QString VolumeText(int percent) {
    // 150 gives "150%".
    return QStringLiteral("%1%").arg(percent);
}

}  // namespace

CAudioProfileSettingDlg::CAudioProfileSettingDlg(const ProfileRecord& profile, QWidget* parent)
    : QDialog(parent), record_(profile) {
    setWindowTitle(QStringLiteral("Profile Setting"));
    auto* group = new QGroupBox(QStringLiteral("Audio"), this);
    sampleRate_ = ChoiceList(group);
    channels_ = ChoiceList(group);
    codec_ = ChoiceList(group);
    bitrate_ = ChoiceList(group);
    volume_ = ChoiceList(group);

    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("Sample Rate:"), group), 0, 0);
    grid->addWidget(sampleRate_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Channels:"), group), 0, 3);
    grid->addWidget(channels_, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Audio Codes:"), group), 1, 0);
    grid->addWidget(codec_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bitrate:"), group), 1, 3);
    grid->addWidget(bitrate_, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Volume:"), group), 2, 0);
    grid->addWidget(volume_, 2, 1);
    // The empty column 2, at least 16 pixels wide, separates the left label-and-list pairs from
    // the right ones.
    grid->setColumnMinimumWidth(2, 16);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // As the default button, Enter accepts the dialog, and the dialog look paints this button in
    // the accent colour.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAudioProfileSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAudioProfileSettingDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(14);
    layout->addWidget(group);
    layout->addWidget(buttons);
    Fill();
    // Runs after the button box is laid out, because the look only strips icons from buttons that
    // already exist.
    ApplyDialogLook(this);
}

void CAudioProfileSettingDlg::Fill() {
    // The choice fields are read whole, up to their terminator or their end.
    AddEntries(sampleRate_, core::SplitChoiceList(FieldText(record_.sampleRateChoices)));
    AddEntries(channels_, core::SplitChoiceList(FieldText(record_.channelChoices)));
    AddEntries(bitrate_, core::SplitChoiceList(FieldText(record_.audioBitrateChoices)));

    // The volume list opens at the profile's own volume; a value that the list
    // lacks gets an entry of its own in its place, so it can be seen and kept.
    std::vector<int> volumes = core::VolumeChoices();
    // With choices {25, 50, 100, 200} and a record volume of 75, upper_bound points at 100, so 75
    // goes in just before it and an ascending list stays ascending.
    if (std::find(volumes.begin(), volumes.end(), record_.volume) == volumes.end())
        volumes.insert(std::upper_bound(volumes.begin(), volumes.end(), record_.volume),
                       record_.volume);
    // Each entry carries its percent as item data, which findData and accept use instead of
    // parsing the text.
    for (int percent : volumes) volume_->addItem(VolumeText(percent), percent);
    volume_->setCurrentIndex(volume_->findData(record_.volume));

    // The clamp keeps a broken count from indexing past the codec array.
    const int codecCount = std::clamp(record_.audioCodecCount, 0, kMaxCodecEntries);
    for (int i = 0; i < codecCount; ++i)
        codec_->addItem(QString::fromStdString(FieldText(record_.audioCodecs[i].name)));

    SelectByPrefix(sampleRate_, std::to_string(record_.sampleRate));
    SelectByPrefix(channels_, std::to_string(record_.channels));
    SelectByPrefix(bitrate_, std::to_string(record_.audioBitrate));
    // The codec is matched by name prefix against the record's codec entries.
    SelectByPrefix(codec_, FieldText(record_.audioCodec));
}

void CAudioProfileSettingDlg::accept() {
    // The table lets the three numeric lists share one read-back loop.
    const struct {
        QComboBox* list;
        int32_t* value;
    } numbers[] = {{sampleRate_, &record_.sampleRate},
                   {channels_, &record_.channels},
                   {bitrate_, &record_.audioBitrate}};
    for (const auto& number : numbers) {
        if (number.list->currentIndex() >= 0)
            *number.value = engine::LeadingDecimal(number.list->currentText().toStdString());
    }
    if (codec_->currentIndex() >= 0)
        SetFieldText(record_.audioCodec, codec_->currentText().toStdString());
    // Volume comes from item data, so an added entry such as 75 is stored as exactly 75.
    if (volume_->currentIndex() >= 0) record_.volume = volume_->currentData().toInt();
    // Runs after the copy is updated, so Record() already holds the new values when exec returns
    // Accepted.
    QDialog::accept();
}
