#pragma once

// The preview pane of the main window: plays the selected task in the preview
// screen through the player driver, and keeps the time label and the seek
// slider in step with it.

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <thread>

#include "converter/preview/cmplayer.h"

class CBitmapSlider;
class CColorStatic;
class QAbstractSlider;
class QTreeWidgetItem;
class QWidget;

namespace engine {
class CMediaRecord;
}

// The controls of the main window that belong to the pane. The window owns them.
struct PreviewControls {
    QWidget* previewScreen = nullptr;  // the player draws into a native child of it
    CBitmapSlider* seekSlider = nullptr;
    QAbstractSlider* trackBar = nullptr;  // hidden; may be absent
    CColorStatic* timeLabel = nullptr;
};

// The task list's selected row and its task; both null when no row is selected.
struct PreviewTask {
    QTreeWidgetItem* item = nullptr;
    const engine::CMediaRecord* record = nullptr;
};

// Threads: interface thread only.
class CPreviewPane : public QObject {
    Q_OBJECT

public:
    static constexpr int kSeekSliderId = 1046;
    static constexpr int kLabelPeriodMs = 500;    // pane timer 1
    static constexpr int kSliderPeriodMs = 1000;  // pane timer 2

    // Gives the screen its idle picture and the native surface the player
    // draws into. The seek slider must be set up already (SetUpSeekSlider, or
    // the skin's pictures).
    CPreviewPane(const PreviewControls& controls, QObject* parent = nullptr);

    // The built-in pictures, no margins, no focus rectangle, range 0..100 at 0.
    static void SetUpSeekSlider(CBitmapSlider* slider);
    ~CPreviewPane() override;

    // Where Play finds the task list's selected row and its task.
    void SetSelectedTaskSource(std::function<PreviewTask()> source);
    // The video driver setting (4 OpenGL, 5 OpenGL 2, 6 Direct3D; 1 plays no picture).
    void SetVideoDriver(int videoDriver) { m_videoDriver = videoDriver; }
    // The audio output of every preview; 2 (the sound server or card) unless set.
    void SetAudioOutput(int audioOutput) { m_audioOutput = audioOutput; }

    CMPlayer& Player() { return m_player; }
    // The native window inside the screen that the player draws into.
    QWidget* VideoSurface() const { return m_videoSurface; }
    const QString& TimeLabelText() const { return m_timeLabelText; }
    const QString& PreviewTotalText() const { return m_previewTotalText; }
    // The row last given to Play; null when none (or it was removed).
    QTreeWidgetItem* PreviewItem() const { return m_previewItem; }
    bool IsPlaying() const { return m_player.State() != preview::PlayerState::Stopped; }
    static QImage IdlePicture();
    // While a file without a picture plays, the screen names it (and shows its
    // cover picture once read): the file's name; empty otherwise.
    const QString& SoundOnlyName() const { return m_soundOnlyName; }
    const QImage& SoundOnlyCover() const { return m_cover; }

public slots:
    // Plays the selected task (Play button, double click on a row).
    void Play();
    // Stops a playing preview (Stop button); nothing while the player launches.
    void Stop();
    // Stops any preview, launching or playing, before other work (a batch, the
    // task list cleared, the window closing).
    void StopIfPlaying();
    // Stops the preview when `row` is the one last given to Play (it is about
    // to go) and forgets it.
    void StopIfPreviewing(const QTreeWidgetItem* row);
    // A new selection in the task list: its duration becomes the total time.
    void SelectionChanged(const QString& duration);
    void UpdateTimeLabel(int seconds);
    void UpdateSeekSlider();
    void ResetPreviewPane();

signals:
    // The time label's new text.
    void timeLabelChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSliderDragging(int id, int position);
    void OnTrackBarScroll();
    void Seek(bool fromDrag);
    void OnPlayerStarted();
    // Shows or hides the native window the player draws into.
    void ShowVideoSurface(bool show);
    // Reads the cover picture of `path` with the encoder, off the interface
    // thread; a read still running for an earlier file is stopped first.
    void ReadCover(const std::string& path);
    // Ends a cover read still running (within about 100 ms); its picture is dropped.
    void StopCoverReader();
    void ShowSoundOnly(bool show);
    void PaintSoundOnly(QWidget* screen);

    PreviewControls m_controls;
    CMPlayer m_player;
    QTimer m_labelTimer;
    QTimer m_sliderTimer;
    std::function<PreviewTask()> m_selectedTask;
    QTreeWidgetItem* m_previewItem = nullptr;
    QString m_previewTotalText = QStringLiteral("00:00:00");
    QString m_timeLabelText = QStringLiteral("00:00:00 / 00:00:00");
    int m_videoDriver = 4;
    int m_audioOutput = 2;
    QImage m_idlePicture;
    QWidget* m_videoSurface = nullptr;  // a child of the screen
    QString m_playingName;              // the file name of the task last given to Play
    QString m_soundOnlyName;
    QImage m_cover;
    uint64_t m_coverRead = 0;    // the newest read; an older one's picture is dropped
    std::jthread m_coverReader;  // posts the picture back to this object's thread
};
