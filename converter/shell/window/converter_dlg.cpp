/*
 * Implements the main window. The constructor routes every template button's click into one
 * buttonClicked(id) signal, and InitDialog then runs the start-up steps in a fixed order. That
 * order is settings, language texts, size and shape, skin, seek slider, task list, profiles and
 * batch, preview, output folder, log line, and filled controls. The task list pane, profile
 * catalogue, batch starter, help menu and option handlers each connect to buttonClicked and act on
 * their own ids. One Settings member is shared by all of them: it is read at start, changed by the
 * parts and the output box, and written once in done(). The paint, mouse, key and state-change
 * handlers keep the captionless, masked window drawn, movable and unclosable by Escape or Enter.
 */
#include "converter/shell/window/converter_dlg.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "converter/core/output_folder.h"
#include "converter/preview/preview_pane.h"
#include "converter/resources/accelerators.h"
#include "converter/shell/batch/batch_starter.h"
#include "converter/shell/dialogs/conv_options_dlg.h"
#include "converter/shell/dialogs/help_menu.h"
#include "converter/shell/profiles/profile_catalogue.h"
#include "converter/shell/skins/main_window_skin.h"
#include "converter/shell/skins/plain_control_style.h"
#include "converter/shell/skins/skin_applier.h"
#include "converter/shell/skins/skin_catalogue.h"
#include "converter/shell/skins/skin_switch.h"
#include "converter/shell/tasks/task_list_pane.h"
#include "converter/shell/window/control_ids.h"
#include "converter/shell/window/preview_screen.h"
#include "converter/shell/window/preview_task_source.h"
#include "converter/shell/window/session_log.h"
#include "converter/shell/window/version_text.h"
#include "converter/shell/window/window_geometry.h"
#include "converter/skin/bitmap_slider.h"
#include "converter/skin/bmp_button.h"
#include "converter/skin/color_static.h"
#include "converter/skin/column_tree_ctrl.h"
#include "converter/skin/skin_drawing.h"
#include "lingo/lingo.h"
#include "platform/program_folder.h"
#include "platform/user_folders.h"
#include "presetlib/record_text.h"
#include "scribe/scribe.h"

// The program's resources live in this static library: they are registered
// explicitly (outside any namespace, as the resource macro requires).
static void InitConverterResources() {
    Q_INIT_RESOURCE(converter);
}

namespace {

// Reads the language text under section/key (for example MainUI/stOutput) from the selected
// language and converts it from UTF-8.
QString LanguageText(const char* section, const char* key) {
    return QString::fromUtf8(GetLanguageText(section, key));
}

// Where the window is painted without a skin background.
const QColor kNoSkinColour(46, 49, 56);

}  // namespace

// The first profile-name hook returns the defProfile that was read, so without a profile catalogue
// the close path writes back the value that was loaded.
CConverterDlg::CConverterDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint),
      m_controls(this),
      m_currentProfileName([this] { return m_settings.defProfile; }) {
    // Must run before the icon below, which is read from the registered resources.
    InitConverterResources();
    // A bitmap with an alpha channel: it reads at once, where a PNG would load
    // the PNG library for this one picture before the window could show.
    setWindowIcon(QIcon(QStringLiteral(":/converter/icon.bmp")));
    setAcceptDrops(true);
    // The window paints all of its surface itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys are offered to the accelerators, and Escape and Enter swallowed, before
    // any control of the window sees them.
    qApp->installEventFilter(this);
    // The lambdas connected here are joined to buttonClicked before those that InitDialog adds, so
    // for a shared signal they are invoked first.
    ConnectButtons();
    WireSkinOptions();
    WireOptions();
    WireHelp();
}

CConverterDlg::~CConverterDlg() = default;

void CConverterDlg::InitDialog() {
    // Settings come first: the skin, profile, output folder and video driver steps below all read
    // m_settings.
    ReadSettings();
    ApplyLanguageTexts();
    PlaceOnScreen();
    // The skin is applied before the seek slider is set up, so LoadSliderPictures finds the skin's
    // slider pictures in m_skinExtras.
    ApplySkinAndLook();
    SetUpSeekSlider();
    // The task list pane must exist before WirePreview, which connects its selectedDurationChanged
    // signal only when m_taskListPane is set.
    SetUpTaskList();
    BuildProfileCatalogue();
    // CreatePreview returns true as written, so the remaining steps always run.
    if (CreatePreview()) {
        if (CBitmapSlider* slider = SeekSlider()) slider->SetRange(0, 100);
        CreateDefaultOutputFolder();
        for (int id : {ControlId::kSubtitleBox, ControlId::kAudioTrackBox}) {
            // Subtitle and audio track boxes start disabled.
            if (QWidget* box = Control(id)) box->setEnabled(false);
        }
        if (CColumnTreeCtrl* list = TaskList()) {
            // The list is hidden while it has no rows; files from the command line are added
            // later, by the queued call in WireTaskList.
            const bool hasRows = list->GetTree() && list->GetTree()->topLevelItemCount() > 0;
            list->setVisible(hasRows);
        }
        WriteStartLogLine(VersionText());
        FillControls();
    }
}

void CConverterDlg::ReadSettings() {
    m_settings = LoadSettings(CIni(ConfigFilePath()));
}

void CConverterDlg::ApplyLanguageTexts() {
    InitLanguages("Lang/*.xml");
    // With no language files the title and labels are left untouched; otherwise the first language
    // found is used, with no choice taken from the settings.
    if (GetLanguageCount() <= 0) return;
    SelectLanguage(0);
    namespace Id = ControlId;
    setWindowTitle(QString::fromUtf8(kProductTitle));
    if (QWidget* title = Control(Id::kTitle))
        title->setAccessibleName(QString::fromUtf8(kProductTitle));
    const std::pair<int, const char*> labels[] = {{Id::kSubtitleLabel, "stSubTitle"},
                                                  {Id::kAudioTrackLabel, "stAudioTrack"},
                                                  {Id::kProfileLabel, "stProfile"},
                                                  {Id::kOutputLabel, "stOutput"}};
    // The labels paint their own fixed text; the language text is their window
    // text, which assistive tools read.
    for (const auto& [id, key] : labels) {
        // The labels paint their own fixed text, so the language text only becomes their
        // accessible name.
        if (QWidget* label = Control(id)) label->setAccessibleName(LanguageText("MainUI", key));
    }
    const std::pair<int, const char*> buttons[] = {
        {Id::kBrowse, "btnBrowse"}, {Id::kSettings, "btnSetting"}, {Id::kOpen, "btnOpen"}};
    for (const auto& [id, key] : buttons) {
        // Only the plain buttons show language text; the bitmap buttons keep their pictures.
        if (QPushButton* button = PlainButton(id)) button->setText(LanguageText("MainUI", key));
    }
}

void CConverterDlg::PlaceOnScreen() {
    // The size is fixed, so neither the user nor the layout can change it.
    setFixedSize(kMainWindowSize);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Without a primary screen, the window keeps the position the toolkit gives it.
        move(CentredTopLeft(screen->geometry().size(), kMainWindowSize));
    }
    // The rounded mask clips both painting and mouse input at the corners.
    setMask(RoundedWindowRegion(kMainWindowSize, kMainWindowCornerEllipse));
}

void CConverterDlg::ApplySkinAndLook() {
    // A skin that is not installed falls back to one that is; the setting
    // itself stays as it is unless the user picks another skin.
    const std::string wanted = m_settings.skin.empty() ? std::string("Default") : m_settings.skin;
    const std::string shown = StartupSkin(m_settings.skin);
    if (shown != wanted) {
        WriteLogLine(
            ("The skin \"" + wanted + "\" is not installed; \"" + shown + "\" is shown instead")
                .c_str());
    }
    // For example, with the setting "Blue" not installed and StartupSkin giving "Default", the
    // mismatch is logged and "Default" is applied, but m_settings.skin stays "Blue" and is saved
    // unchanged. With an empty setting that resolves to "Default", the empty name itself is passed
    // on.
    const std::string skin = shown == wanted ? m_settings.skin : shown;
    // ApplyStartupSkin fills m_skinBackground and returns the extras, which are applied after the
    // fixed look so their palette and styles win.
    const SkinExtras extras = ApplyStartupSkin(skin, m_controls, m_skinBackground);
    ApplyFixedLook(m_controls);
    ApplySkinExtras(extras);
}

void CConverterDlg::ApplySkinExtras(const SkinExtras& extras) {
    m_skinExtras = extras;
    // The skin's colours reach every control that draws from the palette (lists,
    // drop-downs, scroll bars), so none shows the toolkit's own grey.
    setPalette(m_skinExtras.hasPalette ? m_skinExtras.palette : QPalette());
    StylePlainControls(m_controls, m_skinBackground, m_skinExtras);
    // At start-up the preview screen does not exist yet, so CreatePreview passes the idle picture
    // itself.
    if (m_previewScreen != nullptr)
        ShowPreviewIdlePicture(m_previewScreen, m_skinExtras.previewIdle);
    // Before SetUpSeekSlider has run, the slider pictures are skipped; that step loads them.
    if (m_sliderReady) LoadSliderPictures();
}

void CConverterDlg::LoadSliderPictures() {
    CBitmapSlider* slider = SeekSlider();
    if (slider == nullptr) return;
    // The skin's pictures, else the slider's own.
    if (!m_skinExtras.HasSliderChannel() ||
        !slider->LoadChannelImages(m_skinExtras.sliderChannel, m_skinExtras.sliderFilled)) {
        slider->LoadChannelImages();
    }
    if (!m_skinExtras.HasSliderThumb() ||
        !slider->LoadThumbImages(m_skinExtras.sliderThumb, m_skinExtras.sliderPressedThumb)) {
        slider->LoadThumbImages();
    }
}

void CConverterDlg::SetUpSeekSlider() {
    CBitmapSlider* slider = SeekSlider();
    if (slider == nullptr) return;
    // Set before loading, so a later skin switch through ApplySkinExtras reloads the slider
    // pictures.
    m_sliderReady = true;
    LoadSliderPictures();
    slider->SetMargins(0, 0, 0, 0);
    slider->ShowFocusRect(false);
    slider->SetRange(0, 100);
    slider->SetPos(0);
    slider->update();
}

void CConverterDlg::SetUpTaskList() {
    if (CColumnTreeCtrl* list = TaskList()) list->CreateChildren();
    WireTaskList();
}

void CConverterDlg::BuildProfileCatalogue() {
    WireProfiles();
    WireBatch();
}

void CConverterDlg::WireTaskList() {
    if (TaskList() == nullptr) return;
    // The pane receives m_previewState, whose preview pane is only set later in WirePreview.
    m_taskListPane = new CTaskListPane(TaskList(), this, &m_previewState, EngineProbe(),
                                       ProbeWorkers::DefaultParallel(), this);
    m_taskListPane->SetUp();
    m_taskListPane->TakeDropsOn(this);
    connect(this, &CConverterDlg::buttonClicked, m_taskListPane, [this](int id) {
        if (id == ControlId::kAdd) m_taskListPane->AddWithDialog();
        if (id == ControlId::kRemove) m_taskListPane->RemoveSelected();
    });
    // Files named on the command line ("Open with") come in as a drop does.
    QTimer::singleShot(0, m_taskListPane, [this, pane = m_taskListPane] {
        pane->AddPaths(CTaskListPane::FilesFromArguments(m_commandLine));
    });
    // The pane shuts down when the dialog finishes, after done() has saved the settings.
    connect(this, &QDialog::finished, m_taskListPane, &CTaskListPane::Shutdown);
}

void CConverterDlg::WireProfiles() {
    if (ProfilePicker() == nullptr) return;
    m_profiles = new CProfileCatalogue(ProfilePicker(), this, this);
    // Profiles are searched in the program folder and the user data folder, with the saved default
    // profile preselected.
    m_profiles->Build(platform::ProgramFolder(), m_settings.defProfile,
                      {platform::UserDataFolder()});
    // Replaces the constructor's hook, so the close path saves the profile picked at that moment.
    SetCurrentProfileNameHook([this] { return FieldText(m_profiles->Current().name); });
    connect(this, &CConverterDlg::buttonClicked, m_profiles, [this](int id) {
        if (id == ControlId::kSettings) m_profiles->OpenSettings();
    });
}

void CConverterDlg::WireBatch() {
    // The batch starter sees the window only through IBatchHost, for its settings, output folder,
    // preview stop and progress window.
    m_batchStarter = new CBatchStarter(*this);
    connect(this, &CConverterDlg::buttonClicked, m_batchStarter, [this](int id) {
        if (id == ControlId::kBrowse) m_batchStarter->Browse();
        if (id == ControlId::kOpen) m_batchStarter->OpenFolder();
        if (id == ControlId::kStart) m_batchStarter->Start();
    });
}

bool CConverterDlg::CreatePreview() {
    m_previewScreen = CreatePreviewScreen(this, m_skinExtras.previewIdle);
    WirePreview();
    return true;
}

void CConverterDlg::WirePreview() {
    m_previewPane =
        new CPreviewPane({m_previewScreen, SeekSlider(), TrackBar(), TimeLabel()}, this);
    CPreviewPane* pane = m_previewPane;
    // From here on, questions that the task list asks through m_previewState reach this pane.
    m_previewState.SetPane(pane);
    if (m_taskListPane != nullptr) {
        connect(m_taskListPane, &CTaskListPane::selectedDurationChanged, pane,
                &CPreviewPane::SelectionChanged);
    }
    pane->SetVideoDriver(m_settings.videoDriver);
    // The task list is read at each call, so the pane always gets the currently selected row.
    pane->SetSelectedTaskSource([this] { return SelectedPreviewTask(TaskList()); });
    if (CBmpButton* play = Button(ControlId::kPlay)) {
        connect(play, &CBmpButton::clicked, pane, &CPreviewPane::Play);
    }
    if (CBmpButton* stop = Button(ControlId::kStop)) {
        connect(stop, &CBmpButton::clicked, pane, &CPreviewPane::Stop);
    }
    if (CColumnTreeCtrl* list = TaskList()) {
        connect(list, &CColumnTreeCtrl::doubleClicked, pane, &CPreviewPane::Play);
    }
    connect(pane, &CPreviewPane::timeLabelChanged, this, &CConverterDlg::SetTimeLabelText);
    // Used both by the close path and, through StopPlayerIfPlaying, by a batch start.
    SetPlayerStopHook([pane] { pane->StopIfPlaying(); });
}

QWidget* CConverterDlg::PreviewScreen() const {
    return m_previewScreen;
}

void CConverterDlg::CreateDefaultOutputFolder() {
    // A saved folder is kept as it is, even if it no longer exists.
    if (!m_settings.defOutput.empty()) return;
    // An existing folder is no error; a failure shows when a batch starts.
    m_settings.defOutput = core::MakeDefaultOutputFolder();
}

CColorStatic* CConverterDlg::TitleLabel() const {
    return m_controls.Label(ControlId::kTitle);
}

CColorStatic* CConverterDlg::TimeLabel() const {
    return m_controls.Label(ControlId::kTimeLabel);
}

void CConverterDlg::FillControls() {
    if (QLineEdit* edit = OutputEdit()) {
        const QString folder = QString::fromStdString(m_settings.defOutput);
        edit->setText(folder);
        // A long path shows its end, the folder's own name; the whole path is its tooltip.
        edit->setCursorPosition(static_cast<int>(folder.size()));
        edit->setToolTip(folder);
    }
    // The accessible name follows m_timeLabelText only here; SetTimeLabelText alone does not
    // refresh it.
    if (CColorStatic* label = TimeLabel()) label->setAccessibleName(m_timeLabelText);
}

void CConverterDlg::ShowOutputFolder(const std::string& folder) {
    // The field is updated first, because FillControls copies it into the box.
    m_settings.defOutput = folder;
    FillControls();
}

const ProfileRecord* CConverterDlg::CurrentProfile() const {
    // Null until WireProfiles has run, or when the template has no profile picker.
    return m_profiles != nullptr ? &m_profiles->Current() : nullptr;
}

void CConverterDlg::ReadControls() {
    // TakeTypedOutputFolder calls this so that a path typed into the box reaches the settings
    // before a batch uses it.
    if (QLineEdit* edit = OutputEdit()) m_settings.defOutput = edit->text().toStdString();
}

void CConverterDlg::SetPlayerStopHook(std::function<void()> stopIfPlaying) {
    m_stopPlayer = std::move(stopIfPlaying);
}

void CConverterDlg::SetCurrentProfileNameHook(std::function<std::string()> currentProfileName) {
    m_currentProfileName = std::move(currentProfileName);
}

void CConverterDlg::ConnectButtons() {
    for (const auto& [id, control] : m_controls.All()) {
        // Bitmap buttons connect straight to OnButton(int), so their clicked signal carries the
        // id. Plain buttons' clicked carries no id, so each lambda captures its own; any other
        // control gets no click wiring.
        if (auto* bitmapButton = qobject_cast<CBmpButton*>(control)) {
            connect(bitmapButton, &CBmpButton::clicked, this, &CConverterDlg::OnButton);
        } else if (auto* plainButton = qobject_cast<QPushButton*>(control)) {
            connect(plainButton, &QPushButton::clicked, this, [this, id = id] { OnButton(id); });
        }
    }
}

void CConverterDlg::OnButton(int id) {
    if (id == ControlId::kMinimise) {
        showMinimized();
    } else if (id == ControlId::kClose) {
        // close() ends in done(), which saves the settings; buttonClicked is still emitted
        // afterwards for this id.
        close();
    }
    emit buttonClicked(id);
}

void CConverterDlg::WireSkinOptions() {
    connect(this, &CConverterDlg::buttonClicked, this, [this](int id) {
        // The skin options see the window through ISkinHost and reapply extras through
        // ApplySkinExtras.
        if (id == ControlId::kSkinOptions) RunSkinOptions(*this);
    });
}

void CConverterDlg::WireOptions() {
    connect(this, &CConverterDlg::buttonClicked, this, [this](int id) {
        if (id == ControlId::kOptions) RunOptions();
    });
}

void CConverterDlg::RunOptions() {
    // The Output group's example names the selected task with the profile's format.
    const engine::CMediaRecord* selected =
        m_taskListPane != nullptr ? m_taskListPane->SelectedRecord() : nullptr;
    const ProfileRecord* profile = CurrentProfile();
    RunConvOptions(*this, m_settings, selected,
                   profile != nullptr ? FieldText(profile->format) : "");
}

void CConverterDlg::WireHelp() {
    auto* help = new CHelpMenu(*this);
    help->SetOptionsAction([this] { RunOptions(); });
    // F1 opens the help file directly; the Help button instead shows the menu at the mouse
    // pointer.
    connect(this, &CConverterDlg::helpCommand, help, [help] { help->Run(HelpCommand::kHelpFile); });
    connect(this, &CConverterDlg::buttonClicked, help, [help](int id) {
        if (id == ControlId::kHelp) help->ShowMenu(QCursor::pos());
        if (id == ControlId::kOffer) help->OpenOfferPage();
    });
}

void CConverterDlg::done(int /*result*/) {
    // The guard makes a second close (for example close() followed by another done call) neither
    // save again nor log again.
    if (!m_closed) {
        m_closed = true;
        // The profile name is taken before saving so that the DefProfile written is the current
        // pick.
        if (m_currentProfileName) m_settings.defProfile = m_currentProfileName();
        CIni ini(ConfigFilePath());
        SaveSettings(ini, m_settings);  // a failed write loses this run's changes, quietly
        if (m_stopPlayer) m_stopPlayer();
        WriteQuitLogLines();
    }
    // The result is ignored: exec() always returns Rejected.
    QDialog::done(QDialog::Rejected);
}

bool CConverterDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on widgets are handled; every other event passes on.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != this) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (AcceleratorCommand(key) == CommandId::kHelpKey) {
        emit helpCommand();
        return true;
    }
    // Escape, Return and Enter are consumed, so no control or default button reacts to them; all
    // other keys pass on.
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void CConverterDlg::keyPressEvent(QKeyEvent* event) {
    // Neither Escape nor Enter ends this window.
    const int key = event->key();
    // Covers the keys that reach the window itself without passing through the filter.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void CConverterDlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (m_skinBackground.IsNull()) {
        // With no skin background, the whole window is one flat colour.
        painter.fillRect(rect(), kNoSkinColour);
        return;
    }
    // The background is copied 1:1 from its top-left corner, never scaled.
    if (m_skinBackground.Width() < width() || m_skinBackground.Height() < height()) {
        // The window paints opaquely and gets no automatic erase, so any area the picture does not
        // cover is filled first. For example, a 600x400 picture on a 640x480 window leaves a
        // 40-pixel strip on the right and an 80-pixel strip at the bottom.
        painter.fillRect(rect(), kNoSkinColour);
    }
    DrawAt(rect(), m_skinBackground, painter);
}

void CConverterDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    // A press on the window's own surface moves the window.
    if (QWindow* window = windowHandle(); window != nullptr && window->startSystemMove()) return;
    m_dragging = true;
    // For example, a press at global (500,300) with the frame at (400,250) keeps the offset
    // (100,50); a move to (520,310) then places the window at (420,260).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CConverterDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CConverterDlg::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared on any button release, which ends a manual drag.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void CConverterDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const bool minimised = isMinimized();
        // Restored from the task bar while a batch runs: its progress window comes too.
        if (m_wasMinimised && !minimised && m_progressWindow != nullptr) {
            m_progressWindow->showNormal();
            m_progressWindow->raise();
        }
        m_wasMinimised = minimised;
    }
    QDialog::changeEvent(event);
}
