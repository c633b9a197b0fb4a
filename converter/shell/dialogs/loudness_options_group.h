#pragma once

#include <QGroupBox>

#include "converter/engine/loudness/loudness.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

// The "Even loudness" group of the options dialog: off or a target loudness,
// one gain per track or per album, and ReplayGain tags in place of a gain. It
// edits a copy; the dialog's caller takes Options() after OK.
class CLoudnessOptionsGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit CLoudnessOptionsGroup(const engine::LoudnessOptions& options,
                                   QWidget* parent = nullptr);

    engine::LoudnessOptions Options() const;
    void SetOptions(const engine::LoudnessOptions& options);

    QComboBox* TargetBox() const { return target_; }
    QRadioButton* PerAlbumRadio() const { return perAlbum_; }
    QCheckBox* ReplayGainOnlyBox() const { return replayGainOnly_; }

private:
    // The mode and the tags choice mean nothing while loudness is off.
    void EnableChoices();

    QComboBox* target_ = nullptr;
    QRadioButton* perTrack_ = nullptr;
    QRadioButton* perAlbum_ = nullptr;
    QCheckBox* replayGainOnly_ = nullptr;
};
