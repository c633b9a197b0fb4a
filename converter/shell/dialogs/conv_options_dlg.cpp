/*
 * Runs the options dialog, which holds the thread choice, the preview video driver, an
 * even-loudness group and, added from outside, the output-naming group. The dialog keeps the
 * starting values and shows them as checked radios. Only an accepted OK reads the radios back into
 * m_multiThread and m_videoDriver. RunConvOptions builds the dialog from Settings and ties OK to
 * whether the output group's choices can be used. It writes every value back into Settings only
 * after exec returns Accepted.
 */
#include "converter/shell/dialogs/conv_options_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "converter/core/settings.h"
#include "converter/shell/dialogs/loudness_options_group.h"
#include "converter/shell/dialogs/output_options_group.h"
#include "converter/shell/skins/skin_dialog_look.h"

namespace {

// The drivers carry their historical names; what each one asks of the preview
// player here is said beside it.
constexpr const char* kDirect3DText = "Direct3D (xv)";
constexpr const char* kOpenGLText = "OpenGL (gl)";
constexpr const char* kOpenGL2Text = "OpenGL 2 (gl_tiled)";

}  // namespace

CConvOptionsDlg::CConvOptionsDlg(int multiThread, int videoDriver, QWidget* parent)
    : QDialog(parent), m_multiThread(multiThread), m_videoDriver(videoDriver) {
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    auto* threads = new QGroupBox(QStringLiteral("Convert Thread"), this);
    auto* threadLayout = new QVBoxLayout(threads);
    // The radios are made without a parent; adding them to the group box's layout gives them one.
    m_singleThread =
        new QRadioButton(QStringLiteral("Convert with single Thread (Occupy less resources)"));
    m_multiThreadRadio =
        new QRadioButton(QStringLiteral("Convert with multi-thread (Faster conversion speed)"));
    threadLayout->addWidget(m_singleThread);
    threadLayout->addWidget(m_multiThreadRadio);

    auto* preview = new QGroupBox(QStringLiteral("Video Preview"), this);
    auto* driverLayout = new QHBoxLayout(preview);
    driverLayout->setSpacing(14);
    driverLayout->addWidget(new QLabel(QStringLiteral("Video driver:")));
    m_direct3D = new QRadioButton(QString::fromUtf8(kDirect3DText));
    m_openGL = new QRadioButton(QString::fromUtf8(kOpenGLText));
    m_openGL2 = new QRadioButton(QString::fromUtf8(kOpenGL2Text));
    for (QRadioButton* radio : {m_direct3D, m_openGL, m_openGL2}) driverLayout->addWidget(radio);
    driverLayout->addStretch(1);

    // Two separate groups; the driver group may have nothing checked.
    auto* threadGroup = new QButtonGroup(this);
    // Each button group makes its own set exclusive, so checking a driver never unchecks a thread
    // radio.
    threadGroup->addButton(m_singleThread, kSingleThreadId);
    threadGroup->addButton(m_multiThreadRadio, kMultiThreadId);
    auto* driverGroup = new QButtonGroup(this);
    driverGroup->addButton(m_direct3D, kDirect3DId);
    driverGroup->addButton(m_openGL, kOpenGLId);
    driverGroup->addButton(m_openGL2, kOpenGL2Id);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    for (QAbstractButton* button : buttons->buttons()) button->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &CConvOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConvOptionsDlg::reject);

    auto* layout = m_layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(threads);
    layout->addWidget(preview);
    m_loudness = new CLoudnessOptionsGroup(engine::LoudnessOptions{}, this);
    layout->addWidget(m_loudness);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    (m_multiThread != 0 ? m_multiThreadRadio : m_singleThread)->setChecked(true);
    if (m_videoDriver == kDriverDirect3D) m_direct3D->setChecked(true);
    if (m_videoDriver == kDriverOpenGL) m_openGL->setChecked(true);
    if (m_videoDriver == kDriverOpenGL2) m_openGL2->setChecked(true);
}

// Maps the ids used in the button groups back to their radios; any other id gives nullptr.
QRadioButton* CConvOptionsDlg::Radio(int id) const {
    switch (id) {
        case kSingleThreadId:
            return m_singleThread;
        case kMultiThreadId:
            return m_multiThreadRadio;
        case kDirect3DId:
            return m_direct3D;
        case kOpenGLId:
            return m_openGL;
        case kOpenGL2Id:
            return m_openGL2;
        default:
            return nullptr;
    }
}

void CConvOptionsDlg::AddGroup(QWidget* group) {
    group->setParent(this);
    // count() - 1 is the button box's index, since the box was added last. Each later group goes
    // just above it, so the groups appear in the order they were added.
    m_layout->insertWidget(m_layout->count() - 1, group);  // above the buttons
}

void CConvOptionsDlg::SetAcceptable(bool acceptable) {
    m_acceptable = acceptable;
    // OK is greyed and accept refuses as well, so neither Enter nor a direct call gets past an
    // unusable choice.
    m_ok->setEnabled(acceptable);
}

void CConvOptionsDlg::accept() {
    if (!m_acceptable) return;  // a group says why beside its field
    m_multiThread = m_multiThreadRadio->isChecked() ? 1 : 0;
    // With no driver checked the starting value stays, so a stored driver the dialog does not know
    // survives an OK unchanged.
    if (m_direct3D->isChecked()) {
        m_videoDriver = kDriverDirect3D;
    } else if (m_openGL->isChecked()) {
        m_videoDriver = kDriverOpenGL;
    } else if (m_openGL2->isChecked()) {
        m_videoDriver = kDriverOpenGL2;
    }
    QDialog::accept();
}

void CConvOptionsDlg::SetLoudness(const engine::LoudnessOptions& options) {
    m_loudness->SetOptions(options);
}

engine::LoudnessOptions CConvOptionsDlg::Loudness() const {
    return m_loudness->Options();
}

void RunConvOptions(QWidget& parent, Settings& settings, const engine::CMediaRecord* example,
                    const std::string& format) {
    // Settings hold multiThread as a bool; it becomes 1 or 0 for the dialog and is turned back by
    // != 0.
    CConvOptionsDlg dialog(settings.multiThread ? 1 : 0, settings.videoDriver, &parent);
    // The group is made without a parent. AddGroup gives it to the dialog, so it dies with the
    // dialog at the end of this function, and Choices is read before that.
    auto* output = new COutputOptionsGroup(settings.output, example, format);
    dialog.AddGroup(output);
    // A pattern that cannot be used is not taken; the example line says why.
    QObject::connect(output, &COutputOptionsGroup::usableChanged, &dialog,
                     &CConvOptionsDlg::SetAcceptable);
    // The connection only carries what changes after it is made, so the state of the pattern as
    // given is set here from Refusal, where an empty refusal means usable.
    dialog.SetAcceptable(output->Refusal().isEmpty());
    dialog.SetLoudness({settings.loudness, settings.loudnessAlbum, settings.replayGainOnly});
    StyleSkinDialog(dialog, parent.palette());
    // Cancel or closing the dialog leaves every value in `settings` as it was.
    if (dialog.exec() != QDialog::Accepted) return;
    settings.multiThread = dialog.MultiThread() != 0;
    settings.videoDriver = dialog.VideoDriver();
    const engine::LoudnessOptions loudness = dialog.Loudness();
    settings.loudness = loudness.targetLufs;
    settings.loudnessAlbum = loudness.perAlbum;
    settings.replayGainOnly = loudness.replayGainOnly;
    settings.output = output->Choices();
}
