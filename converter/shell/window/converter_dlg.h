#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/core/settings.h"
#include "converter/shell/batch/batch_host.h"
#include "converter/shell/skins/skin_extras.h"
#include "converter/shell/skins/skin_host.h"
#include "converter/shell/window/main_controls.h"
#include "converter/shell/window/preview_state_of_pane.h"
#include "converter/skin/bitmap_ex.h"

class CPreviewPane;
class QLabel;
class CTaskListPane;
class CProfileCatalogue;
class CBatchStarter;

// The main window: a captionless, fixed-size, skinned window that creates every
// control of its template by id, starts up in a fixed order, and on close writes
// the settings once. The parts of the window (task list, profiles, preview,
// batch, help, skin options) are classes of their own that the window creates
// and wires; it only hands them their controls, and the parts that need more of
// it see it through a narrow host interface (IBatchHost, ISkinHost).
// User-interface thread only.
class CConverterDlg : public QDialog, public IBatchHost, public ISkinHost {
    Q_OBJECT

public:
    explicit CConverterDlg(QWidget* parent = nullptr);
    ~CConverterDlg() override;

    // Runs the start-up steps (settings, texts, size and shape, skin, the parts,
    // default output folder, log line, controls filled). Call once, before showing.
    void InitDialog();
    // The program's command line as main() got it (bytes): its files are
    // added once the window runs.
    void SetCommandLine(std::vector<std::string> arguments) {
        m_commandLine = std::move(arguments);
    }

    // Controls, by id and typed.
    QWidget* Control(int id) const { return m_controls.Find(id); }
    const CMainControls& Controls() const override { return m_controls; }
    CBmpButton* Button(int id) const { return m_controls.Button(id); }
    QPushButton* PlainButton(int id) const { return m_controls.PlainButton(id); }
    CColorStatic* Label(int id) const { return m_controls.Label(id); }
    CColorStatic* TitleLabel() const;
    CColorStatic* TimeLabel() const;
    CBmpStatic* IconStatic() const { return m_controls.Icon(); }
    CColumnTreeCtrl* TaskList() const { return m_controls.TaskList(); }
    CTreeComboBox* ProfilePicker() const { return m_controls.ProfilePicker(); }
    QLineEdit* OutputEdit() const { return m_controls.OutputEdit(); }
    CBitmapSlider* SeekSlider() const { return m_controls.SeekSlider(); }
    QSlider* TrackBar() const { return m_controls.TrackBar(); }
    QComboBox* ComboBox(int id) const { return m_controls.ComboBox(id); }
    // The area the preview player draws into (no id); null before start-up step 10.
    QWidget* PreviewScreen() const;
    // The preview pane with its player; null before start-up step 10.
    CPreviewPane* PreviewPane() const { return m_previewPane; }

    // The settings read at start-up and written at close.
    Settings& GetSettings() { return m_settings; }
    const Settings& GetSettings() const { return m_settings; }
    Settings& BatchSettings() override { return m_settings; }
    QWidget& BatchWindow() override { return *this; }
    // The output folder bound to the output box (the "DefOutput" setting).
    std::string OutputFolder() const override { return m_settings.defOutput; }
    void SetOutputFolder(const std::string& folder) { m_settings.defOutput = folder; }
    void ShowOutputFolder(const std::string& folder) override;
    void TakeTypedOutputFolder() override { ReadControls(); }
    // The time label's text field.
    const QString& TimeLabelText() const { return m_timeLabelText; }
    void SetTimeLabelText(const QString& text) { m_timeLabelText = text; }

    // Data exchange: fields to controls (output box), and controls to fields.
    void FillControls();
    void ReadControls();

    // Skin: the name kept in the settings, and the background picture painted.
    const std::string& SkinName() const override { return m_settings.skin; }
    void SetSkinName(const std::string& name) override { m_settings.skin = name; }
    CBitmapEx& SkinBackground() override { return m_skinBackground; }
    QWidget& SkinnedWindow() override { return *this; }
    // Reads what the skin `skinName` gives beyond its controls (preview idle
    // picture, seek slider pictures, colours) and applies it: at start-up, and
    // again after another skin was chosen.
    void ApplySkinExtras(const SkinExtras& extras) override;
    const SkinExtras& GetSkinExtras() const { return m_skinExtras; }

    // Hooks of the parts: stop a playing preview (close and batch start), the name
    // of the current profile (written as DefProfile at close).
    void SetPlayerStopHook(std::function<void()> stopIfPlaying);
    void SetCurrentProfileNameHook(std::function<std::string()> currentProfileName);
    // Stops the preview if it plays (through the hook above; nothing without a preview).
    void StopPlayerIfPlaying() override {
        if (m_stopPlayer) m_stopPlayer();
    }
    // The progress window of a running batch (null when none); shown again when
    // the main window is restored from the task bar.
    void SetRunningProgressWindow(QWidget* window) override { m_progressWindow = window; }
    QWidget* RunningProgressWindow() const { return m_progressWindow; }

    // The parts of the window.
    CTaskListPane* TaskListPane() const override { return m_taskListPane; }
    // The options dialog (the Options button, Help > Options...).
    void RunOptions();
    CProfileCatalogue* Profiles() const { return m_profiles; }
    const ProfileRecord* CurrentProfile() const override;
    CBatchStarter* BatchStarter() const { return m_batchStarter; }

    // True once the close path has run (the settings were written).
    bool IsClosed() const { return m_closed; }

signals:
    // F1 (command 32778) anywhere in the window.
    void helpCommand();
    // A click on a bitmap or plain button of the template (by id).
    void buttonClicked(int id);

public slots:
    // The close path: settings written, a playing preview stopped, quit log lines,
    // the dialog ended. Runs once, however the window is closed.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<std::string> m_commandLine;
    // Start-up steps, in order.
    void ReadSettings();
    void ApplyLanguageTexts();
    void PlaceOnScreen();
    void ApplySkinAndLook();
    void SetUpSeekSlider();
    void SetUpTaskList();
    void BuildProfileCatalogue();
    bool CreatePreview();
    void WirePreview();
    void CreateDefaultOutputFolder();
    void LoadSliderPictures();

    void WireTaskList();
    void WireProfiles();
    void WireBatch();

    void ConnectButtons();
    void OnButton(int id);
    void WireSkinOptions();
    void WireOptions();
    void WireHelp();

    CMainControls m_controls;
    QLabel* m_previewScreen = nullptr;
    CPreviewPane* m_previewPane = nullptr;  // a child of the window
    Settings m_settings;
    CBitmapEx m_skinBackground;
    SkinExtras m_skinExtras;
    QString m_timeLabelText;
    QWidget* m_progressWindow = nullptr;
    CTaskListPane* m_taskListPane = nullptr;
    // The task list asks the preview whether a row plays, before the pane exists too.
    CPreviewStateOfPane m_previewState;
    CProfileCatalogue* m_profiles = nullptr;
    CBatchStarter* m_batchStarter = nullptr;
    std::function<void()> m_stopPlayer;
    std::function<std::string()> m_currentProfileName;
    bool m_sliderReady = false;
    bool m_closed = false;
    bool m_wasMinimised = false;
    // Moving by mouse deltas where the window system offers no system move.
    bool m_dragging = false;
    QPoint m_dragOffset;
};
