/*
 * Builds the loudness group from a LoudnessOptions value and reads one back. The combo's item data
 * carries the target in LUFS, with 0 for Off; the two radios give the mode, and the check box
 * gives the tags choice. Mode and tags are greyed out whenever the target is Off.
 */
#include "converter/shell/dialogs/loudness_options_group.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

CLoudnessOptionsGroup::CLoudnessOptionsGroup(const engine::LoudnessOptions& options,
                                             QWidget* parent)
    : QGroupBox(QStringLiteral("Even Loudness"), parent) {
    target_ = new QComboBox(this);
    // Item data is what Options() returns and SetOptions() looks up: 0, -23, -16 or -14.
    target_->addItem(QStringLiteral("Off"), 0);
    target_->addItem(QString::fromUtf8("\u221223 LUFS (broadcast)"), -23);
    target_->addItem(QString::fromUtf8("\u221216 LUFS (podcasts, portable players)"), -16);
    target_->addItem(QString::fromUtf8("\u221214 LUFS (streaming)"), -14);
    perTrack_ = new QRadioButton(QStringLiteral("Per track"), this);
    perAlbum_ =
        new QRadioButton(QStringLiteral("Per album (one gain for the files of one folder)"), this);
    replayGainOnly_ = new QCheckBox(
        QStringLiteral("Only write ReplayGain tags (FLAC keeps its samples as they are)"), this);
    // The group, owned by this widget, makes the two radios exclusive.
    auto* modes = new QButtonGroup(this);
    modes->addButton(perTrack_);
    modes->addButton(perAlbum_);

    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(10);
    layout->addWidget(new QLabel(QStringLiteral("Target:"), this), 0, 0);
    layout->addWidget(target_, 0, 1);
    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(14);
    modeRow->addWidget(perTrack_);
    modeRow->addWidget(perAlbum_);
    modeRow->addStretch(1);
    layout->addWidget(new QLabel(QStringLiteral("Mode:"), this), 1, 0);
    layout->addLayout(modeRow, 1, 1);
    layout->addWidget(replayGainOnly_, 2, 1);
    layout->addWidget(new QLabel(QString::fromUtf8("True peaks stay under \u22121 dBTP."), this), 3,
                      1);
    layout->setColumnStretch(1, 1);

    // This is connected before SetOptions, so a changed index there already updates the enabling.
    // SetOptions still calls EnableChoices itself, because setting the index the combo already has
    // emits nothing.
    connect(target_, &QComboBox::currentIndexChanged, this, [this] { EnableChoices(); });
    SetOptions(options);
}

void CLoudnessOptionsGroup::SetOptions(const engine::LoudnessOptions& options) {
    // A target not in the list, e.g. -20, gives -1 and falls back to index 0, which is Off.
    const int index = target_->findData(options.targetLufs);
    target_->setCurrentIndex(index >= 0 ? index : 0);
    (options.perAlbum ? perAlbum_ : perTrack_)->setChecked(true);
    replayGainOnly_->setChecked(options.replayGainOnly);
    EnableChoices();
}

engine::LoudnessOptions CLoudnessOptionsGroup::Options() const {
    engine::LoudnessOptions options;
    options.targetLufs = target_->currentData().toInt();
    options.perAlbum = perAlbum_->isChecked();
    options.replayGainOnly = replayGainOnly_->isChecked();
    return options;
}

// Disabling keeps the widgets' values, so Options() still reports the mode and the tags choice
// while the target is Off.
void CLoudnessOptionsGroup::EnableChoices() {
    const bool on = target_->currentData().toInt() != 0;
    for (QWidget* choice : std::initializer_list<QWidget*>{perTrack_, perAlbum_, replayGainOnly_}) {
        choice->setEnabled(on);
    }
}
