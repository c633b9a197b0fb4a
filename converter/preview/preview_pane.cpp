/*
 * Plays the task list's selected task in the preview screen and keeps the time label and seek
 * slider in step with the player. Play gets the row and record from the task source, fills the
 * player's options with the native surface's window id and starts it. The player's signals start
 * two timers (label every 500 ms, slider every 1000 ms) or reset the pane. A worker thread reads
 * the cover picture and posts it back, and a read counter drops stale results. The event filter
 * paints the screen: the sound-only view with its cover or a note, or else the idle picture
 * centred on black.
 */
#include "converter/preview/preview_pane.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <optional>
#include <string>

#include "converter/engine/probe/cover_picture.h"
#include "converter/engine/task/media_record.h"
#include "converter/preview/idle_picture.h"
#include "converter/skin/bitmap_slider.h"
#include "converter/skin/color_static.h"
#include "platform/program_folder.h"

// The idle picture is copied once here, and the event filter paints from this copy.
CPreviewPane::CPreviewPane(const PreviewControls& controls, QObject* parent)
    : QObject(parent), m_controls(controls), m_idlePicture(PreviewIdlePicture()) {
    m_labelTimer.setInterval(kLabelPeriodMs);
    m_sliderTimer.setInterval(kSliderPeriodMs);
    connect(&m_labelTimer, &QTimer::timeout, this, [this] {
        // Ticks are ignored unless the player is Playing, so a launching or stopped run leaves the
        // label as it is.
        if (m_player.State() == preview::PlayerState::Playing) {
            UpdateTimeLabel(m_player.MediaInfo().position);
        }
    });
    connect(&m_sliderTimer, &QTimer::timeout, this, &CPreviewPane::UpdateSeekSlider);

    connect(&m_player, &CMPlayer::playerStarted, this, &CPreviewPane::OnPlayerStarted);
    connect(&m_player, &CMPlayer::playerEnded, this, &CPreviewPane::ResetPreviewPane);
    connect(&m_player, &CMPlayer::playerStopped, this, &CPreviewPane::ResetPreviewPane);
    // A run that ends without a request (the player gave up, or its end was seen
    // by the output poll before the exit check) leaves the pane idle too, rather
    // than with a frozen time and slider.
    connect(&m_player, &CMPlayer::playerFailed, this, &CPreviewPane::ResetPreviewPane);
    // A run that is over gives the screen back to the idle picture, unless a
    // newer run already took it (Play while playing stops, then starts again).
    for (auto signal :
         {&CMPlayer::playerEnded, &CMPlayer::playerStopped, &CMPlayer::playerFailed}) {
        // These run after ResetPreviewPane for the same signal; the state check stops a run that
        // ended from hiding the screen of a newer run.
        connect(&m_player, signal, this, [this] {
            if (m_player.State() != preview::PlayerState::Stopped) return;
            ShowVideoSurface(false);
            ShowSoundOnly(false);
        });
    }

    // Each control is optional, and a null one gets no connection.
    if (CBitmapSlider* slider = m_controls.seekSlider) {
        connect(slider, &CBitmapSlider::sliderDragging, this, &CPreviewPane::OnSliderDragging);
    }
    if (m_controls.trackBar) {
        connect(m_controls.trackBar, &QAbstractSlider::actionTriggered, this,
                &CPreviewPane::OnTrackBarScroll);
    }
    if (QWidget* screen = m_controls.previewScreen) {
        screen->installEventFilter(this);
        // The player draws into a native window of its own that covers the
        // screen while it shows a picture. Hidden, it uncovers the idle picture
        // at once; the screen and its ancestors stay ordinary widgets.
        m_videoSurface = new QWidget(screen);
        // The size is taken now, and ShowVideoSurface takes it again each time the surface is
        // shown, in case the screen was resized.
        m_videoSurface->setGeometry(screen->rect());
        m_videoSurface->setAttribute(Qt::WA_DontCreateNativeAncestors);
        m_videoSurface->setAttribute(Qt::WA_NativeWindow);
        m_videoSurface->setAttribute(Qt::WA_OpaquePaintEvent);
        m_videoSurface->setAttribute(Qt::WA_NoSystemBackground);
        m_videoSurface->hide();
    }
    if (m_controls.timeLabel) m_controls.timeLabel->SetText(m_timeLabelText);
}

void CPreviewPane::SetUpSeekSlider(CBitmapSlider* slider) {
    if (!slider) return;
    slider->LoadChannelImages();
    slider->LoadThumbImages();
    slider->ShowFocusRect(false);
    slider->SetMargins(0, 0, 0, 0);
    // The 0..100 range matches the percent that UpdateSeekSlider computes and that Seek reads
    // back.
    slider->SetRange(0, 100);
    slider->SetPos(0);
    slider->update();
}

// The event filter goes with this object; the controls may be gone already.
// A cover read still running ends first: it posts to this object.
CPreviewPane::~CPreviewPane() {
    StopCoverReader();
}

QImage CPreviewPane::IdlePicture() {
    return PreviewIdlePicture();
}

void CPreviewPane::SetSelectedTaskSource(std::function<PreviewTask()> source) {
    m_selectedTask = std::move(source);
}

void CPreviewPane::Play() {
    // With no source set, the empty task returns below.
    const PreviewTask selected = m_selectedTask ? m_selectedTask() : PreviewTask();
    if (!selected.item) return;
    m_previewItem = selected.item;
    // The row is remembered before the record is checked, so StopIfPreviewing still matches a row
    // that had no task.
    if (m_player.State() == preview::PlayerState::Playing) m_player.StopPlayer();
    const engine::CMediaRecord* task = selected.record;
    if (!task) return;  // a row without a task has nothing to play
    m_previewTotalText = QString::fromStdString(task->duration);
    if (m_player.State() == preview::PlayerState::Stopped) {
        const QString path = QString::fromStdString(task->sourcePath);
        // The file name follows the last slash: "/music/a b.flac" gives "a b.flac". With no slash,
        // lastIndexOf gives -1 and the whole path is kept.
        m_playingName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        ReadCover(task->sourcePath);
    }

    preview::PlayerOptions& options = m_player.Options();
    options.playerPath = platform::ProgramFolder() + "codecs/player";
    // 0 when there is no screen, and so no surface.
    options.windowId = m_videoSurface ? static_cast<int64_t>(m_videoSurface->winId()) : 0;
    options.mediaArgument = task->sourcePath;
    options.videoOutput = m_videoDriver;
    options.audioOutput = m_audioOutput;
    // Still launching from an earlier Play: the new task waits for the next Play.
    m_player.StartPlayer();
    // The surface is shown only if StartPlayer left the player out of Stopped.
    if (m_player.State() != preview::PlayerState::Stopped) ShowVideoSurface(true);
}

void CPreviewPane::Stop() {
    if (m_player.State() == preview::PlayerState::Playing) m_player.StopPlayer();
}

void CPreviewPane::StopIfPlaying() {
    // Unlike Stop, this also stops a player that is still launching.
    if (m_player.State() != preview::PlayerState::Stopped) m_player.StopPlayer();
}

void CPreviewPane::StopIfPreviewing(const QTreeWidgetItem* row) {
    // A null row, or any row other than the one last played, does nothing.
    if (!row || row != m_previewItem) return;
    StopIfPlaying();
    m_previewItem = nullptr;
}

void CPreviewPane::SelectionChanged(const QString& duration) {
    m_previewTotalText = duration;
    UpdateTimeLabel(0);
}

void CPreviewPane::UpdateTimeLabel(int seconds) {
    // Seconds are split into hours, minutes and seconds: 3725 gives "01:02:05 / " followed by the
    // total.
    m_timeLabelText = QString::asprintf("%02d:%02d:%02d / ", seconds / 3600, seconds % 3600 / 60,
                                        seconds % 3600 % 60) +
                      m_previewTotalText;
    emit timeLabelChanged(m_timeLabelText);
    CColorStatic* label = m_controls.timeLabel;
    if (!label) return;
    label->SetText(m_timeLabelText);
    // The label is drawn over the skin: repaint the background around it too.
    if (QWidget* owner = label->parentWidget()) {
        // The 3-pixel margin repaints the skin around the label's text as well.
        owner->update(label->geometry().adjusted(-3, -3, 3, 3));
    } else {
        label->update();
    }
}

void CPreviewPane::UpdateSeekSlider() {
    CBitmapSlider* slider = m_controls.seekSlider;
    if (!slider) return;
    const preview::PlayerMediaInfo& info = m_player.MediaInfo();
    // A tick where the position is past the length leaves the slider where it is.
    if (info.length < info.position) return;
    const int position =
        info.length == 0 ? 0 : static_cast<int>(double(info.position) * 100.0 / info.length);
    slider->SetPos(position);
    slider->update();
}

void CPreviewPane::ResetPreviewPane() {
    // The timers stop first so a pending tick cannot overwrite the zeroed slider and label.
    m_labelTimer.stop();
    m_sliderTimer.stop();
    if (m_controls.seekSlider) {
        m_controls.seekSlider->SetPos(0);
        m_controls.seekSlider->update();
    }
    UpdateTimeLabel(0);
}

void CPreviewPane::OnPlayerStarted() {
    m_labelTimer.start();
    m_sliderTimer.start();
    // Sound alone: the screen names what plays instead of showing its idle picture.
    if (!m_player.MediaInfo().hasVideo) {
        ShowVideoSurface(false);
        ShowSoundOnly(true);
    }
}

void CPreviewPane::ShowSoundOnly(bool show) {
    // An empty name sends the event filter back to the idle picture.
    m_soundOnlyName = show ? m_playingName : QString();
    if (m_controls.previewScreen) m_controls.previewScreen->update();
}

void CPreviewPane::StopCoverReader() {
    if (m_coverReader.joinable()) {
        // join waits until ReadCoverPicture notices the stop and returns.
        m_coverReader.request_stop();
        m_coverReader.join();
    }
}

void CPreviewPane::ReadCover(const std::string& path) {
    StopCoverReader();
    // Clearing the cover keeps the previous file's picture from showing while the new read runs.
    m_cover = QImage();
    // Each read gets a new number, and only the newest may set the cover.
    const uint64_t read = ++m_coverRead;
    // The path is captured by value, so the thread owns its copy.
    m_coverReader = std::jthread([this, path, read](std::stop_token stop) {
        std::optional<std::string> png = engine::ReadCoverPicture(path, stop);
        // A stopped read posts nothing.
        if (stop.stop_requested()) return;
        // The result is posted to this object's thread, so m_cover is only ever touched on the
        // interface thread.
        QMetaObject::invokeMethod(
            this,
            [this, read, png = std::move(png)] {
                if (read != m_coverRead) return;  // a later file's read took over
                if (png) m_cover = QImage::fromData(QByteArray::fromStdString(*png), "PNG");
                // A repaint is needed only while the sound-only view is on screen.
                if (!m_soundOnlyName.isEmpty() && m_controls.previewScreen)
                    m_controls.previewScreen->update();
            },
            Qt::QueuedConnection);
    });
}

void CPreviewPane::PaintSoundOnly(QWidget* screen) {
    QPainter painter(screen);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient shade(0, 0, 0, screen->height());
    shade.setColorAt(0.0, QColor(46, 52, 60));
    shade.setColorAt(1.0, QColor(14, 16, 20));
    painter.fillRect(screen->rect(), shade);

    // The picture and the text share the area inside a 12-pixel border.
    const QRect area = screen->rect().adjusted(12, 12, -12, -12);
    QFont nameFont = screen->font();
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    const QFontMetrics metrics(nameFont);
    // Two lines are reserved for the name, and the picture box keeps the rest minus a 10-pixel
    // gap.
    const int textHeight = metrics.lineSpacing() * 2;
    QRect pictureBox(area.left(), area.top(), area.width(), area.height() - textHeight - 10);
    if (!m_cover.isNull()) {
        const QImage cover =
            m_cover.scaled(pictureBox.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The cover is centred horizontally and sits on the bottom of its box, just above the
        // text.
        const QPoint at(pictureBox.center().x() - cover.width() / 2 + 1,
                        pictureBox.bottom() - cover.height() + 1);
        painter.drawImage(at, cover);
        painter.setPen(QColor(255, 255, 255, 40));
        painter.drawRect(QRect(at, cover.size()).adjusted(0, 0, -1, -1));
    } else {
        // A note in a ring, where a cover would be.
        const QPointF centre(pictureBox.center().x() + 0.5, pictureBox.center().y() + 8.0);
        painter.setPen(QPen(QColor(120, 130, 142), 3));
        painter.setBrush(QColor(255, 255, 255, 18));
        painter.drawEllipse(centre, 40, 40);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(170, 180, 192));
        painter.drawEllipse(centre + QPointF(-8, 14), 9, 7);
        painter.drawRect(QRectF(centre + QPointF(-0.5, -22), QSizeF(3.5, 37)));
        QPainterPath flag;
        flag.moveTo(centre + QPointF(3, -22));
        flag.cubicTo(centre + QPointF(10, -16), centre + QPointF(18, -12),
                     centre + QPointF(14, -2));
        flag.cubicTo(centre + QPointF(14, -9), centre + QPointF(9, -12), centre + QPointF(3, -13));
        flag.closeSubpath();
        painter.drawPath(flag);
    }

    // The name on up to two lines, the end of a longer one elided in its middle.
    const QRect textBox(area.left(), area.bottom() - textHeight + 1, area.width(), textHeight);
    painter.setFont(nameFont);
    painter.setPen(QColor(232, 236, 240));
    QString first = m_soundOnlyName, second;
    // Only a name wider than the box is split. The cut shrinks one character at a time until the
    // prefix fits, keeping at least one character.
    if (metrics.horizontalAdvance(first) > textBox.width()) {
        int cut = first.size();
        while (cut > 1 && metrics.horizontalAdvance(first.left(cut)) > textBox.width()) --cut;
        const int blank = first.left(cut).lastIndexOf(QLatin1Char(' '));
        // A space in the second half of the prefix becomes the break: cut 20 with a blank at 14
        // gives cut 15. A blank at 5 leaves the cut mid-word.
        if (blank > cut / 2) cut = blank + 1;
        second = metrics.elidedText(first.mid(cut), Qt::ElideMiddle, textBox.width());
        first = first.left(cut).trimmed();
    }
    const int line = metrics.lineSpacing();
    // A single line is moved down half a line so it sits centred in the two-line box.
    const int top = second.isEmpty() ? textBox.top() + line / 2 : textBox.top();
    painter.drawText(QRect(textBox.left(), top, textBox.width(), line), Qt::AlignCenter, first);
    if (!second.isEmpty()) {
        painter.drawText(QRect(textBox.left(), top + line, textBox.width(), line), Qt::AlignCenter,
                         second);
    }
}

void CPreviewPane::ShowVideoSurface(bool show) {
    // Nothing happens when the surface is already in the requested state, or when there is no
    // surface.
    if (!m_videoSurface || m_videoSurface->isVisibleTo(m_controls.previewScreen) == show) return;
    m_videoSurface->setGeometry(m_controls.previewScreen->rect());
    // Qt never paints the surface: its pixels are the player's.
    m_videoSurface->setUpdatesEnabled(!show);
    m_videoSurface->setVisible(show);
}

void CPreviewPane::OnSliderDragging(int id, int /*position*/) {
    // Drags of other sliders are ignored.
    if (id != kSeekSliderId) return;
    Seek(true);
}

void CPreviewPane::OnTrackBarScroll() {
    Seek(false);
}

void CPreviewPane::Seek(bool fromDrag) {
    CBitmapSlider* slider = m_controls.seekSlider;
    if (!slider) return;
    if (m_player.State() == preview::PlayerState::Playing) {
        // The timers pause across the seek and restart with a full period afterwards.
        m_labelTimer.stop();
        m_sliderTimer.stop();
        // The slider's percent scales the length: 40 of a length of 300 seeks to 120.
        const uint32_t percent = static_cast<uint32_t>(slider->GetPos());
        const uint32_t length = static_cast<uint32_t>(m_player.MediaInfo().length);
        m_player.SeekTo(percent * length / 100);
        m_labelTimer.start();
        m_sliderTimer.start();
        // A drag updates the label at once, while a track-bar scroll waits for the next tick.
        if (fromDrag && m_player.State() == preview::PlayerState::Playing) {
            UpdateTimeLabel(m_player.MediaInfo().position);
        }
    } else {
        // With nothing playing, the slider snaps back to 0.
        slider->SetPos(0);
        slider->update();
    }
}

bool CPreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_controls.previewScreen && event->type() == QEvent::Paint) {
        QWidget* screen = m_controls.previewScreen;
        // The sound-only view takes priority, and returning true skips the screen's own paint.
        if (!m_soundOnlyName.isEmpty()) {
            PaintSoundOnly(screen);
            return true;
        }
        // A skin's own idle picture on a label screen is shown by the label.
        if (auto* label = qobject_cast<QLabel*>(screen); label && !label->pixmap().isNull()) {
            return false;
        }
        QPainter painter(screen);
        painter.fillRect(screen->rect(), Qt::black);
        // The idle picture is centred. A picture larger than the screen gets a negative offset and
        // is cropped evenly on both sides.
        const QPoint corner((screen->width() - m_idlePicture.width()) / 2,
                            (screen->height() - m_idlePicture.height()) / 2);
        painter.drawImage(corner, m_idlePicture);
        return true;
    }
    // Other events and other watched objects pass on unchanged.
    return QObject::eventFilter(watched, event);
}
