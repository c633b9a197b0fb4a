#pragma once

#include <QDialog>

#include "presetlib/profile_record.h"

class QComboBox;

// Edits the five audio values of a copy of the selected profile: sample rate,
// channels, audio codec entry, bitrate and volume, each picked from a list. The
// lists come from the profile itself (its comma-separated choices and its codec
// entries); the volume list is fixed, 25 % to 400 %.
//
// Each list opens at the profile's value (a prefix match without case); a
// volume that is not on the list is added to it, so that the dialog always shows
// what the profile holds. OK stores every list that has a selection, "100%"
// included; Cancel stores nothing. The caller copies Record() back after OK.
// Interface thread only.
class CAudioProfileSettingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAudioProfileSettingDlg(const ProfileRecord& profile, QWidget* parent = nullptr);

    const ProfileRecord& Record() const { return record_; }

    QComboBox* SampleRateList() const { return sampleRate_; }
    QComboBox* ChannelList() const { return channels_; }
    QComboBox* CodecList() const { return codec_; }
    QComboBox* BitrateList() const { return bitrate_; }
    QComboBox* VolumeList() const { return volume_; }

public slots:
    void accept() override;

private:
    void Fill();

    ProfileRecord record_;
    QComboBox* sampleRate_ = nullptr;
    QComboBox* channels_ = nullptr;
    QComboBox* codec_ = nullptr;
    QComboBox* bitrate_ = nullptr;
    QComboBox* volume_ = nullptr;
};
