/*
 * Shows the output settings, with a line below the name pattern that previews the output name of
 * one record. Edits to the pattern or to the keep-folders box rerun UpdateExample. It checks the
 * pattern through Refusal() and then either shows why the pattern is refused or builds the
 * relative name with the engine's naming and adds the extension. usableChanged fires only when the
 * pattern moves between usable and refused. Choices() reads the widgets back, trimming the
 * pattern.
 */
#include "converter/shell/dialogs/output_options_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "converter/core/pattern_words.h"
#include "converter/engine/output/output_naming.h"
#include "converter/shell/dialogs/shell_message.h"

namespace {

// Shown in the pattern box's placeholder as a sample pattern.
constexpr const char* kPatternHint = "{artist}/{album}/{track} {title}";

// A tagged file under an added folder, for the example when no task is selected.
engine::CMediaRecord MadeUpExample() {
    engine::CMediaRecord record("/Music/Nina Simone/Pastel Blues/03 Trouble in Mind.flac",
                                "00:02:45");
    // The added folder gives the keep-folders choice a folder below which the example's path can
    // be kept.
    record.addedFolder = "/Music";
    record.tags = {{"artist", "Nina Simone"},
                   {"album", "Pastel Blues"},
                   {"title", "Trouble in Mind"},
                   {"track", "3"},
                   {"date", "1965"}};
    return record;
}

// Takes the byte count explicitly, so the whole std::string is converted as UTF-8.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The example record is copied into example_, so the pointer need only be valid during
// construction; with nullptr the made-up record is used.
COutputOptionsGroup::COutputOptionsGroup(const OutputSettings& initial,
                                         const engine::CMediaRecord* example,
                                         const std::string& extension, QWidget* parent)
    : QGroupBox(QStringLiteral("Output"), parent),
      example_(example != nullptr ? *example : MadeUpExample()),
      extension_(extension) {
    keepFolders_ = new QCheckBox(QStringLiteral("Keep folder structure of added folders"), this);
    pattern_ = new QLineEdit(this);
    pattern_->setObjectName(QStringLiteral("namePattern"));
    pattern_->setPlaceholderText(
        QStringLiteral("empty: the source's name, e.g. %1").arg(QString::fromLatin1(kPatternHint)));
    pattern_->setClearButtonEnabled(true);
    pattern_->setMinimumWidth(300);
    pattern_->setToolTip(QStringLiteral("Fields: %1; '/' makes folders")
                             .arg(QString::fromStdString(engine::PatternFieldsText())));
    exampleLabel_ = new QLabel(this);
    exampleLabel_->setObjectName(QStringLiteral("muted"));
    exampleLabel_->setTextFormat(Qt::PlainText);
    exampleLabel_->setWordWrap(true);
    whenExists_ = new QComboBox(this);
    whenExists_->addItem(QStringLiteral("Add a number"));
    whenExists_->addItem(QStringLiteral("Skip the file"));
    keepCover_ = new QCheckBox(QStringLiteral("Keep cover pictures"), this);

    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(7);
    layout->addWidget(keepFolders_, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Name pattern:"), this), 1, 0);
    layout->addWidget(pattern_, 1, 1);
    layout->addWidget(exampleLabel_, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("When an output exists:"), this), 3, 0);
    auto* existsRow = new QHBoxLayout;
    existsRow->addWidget(whenExists_);
    existsRow->addStretch(1);
    layout->addLayout(existsRow, 3, 1);
    layout->addWidget(keepCover_, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    // Initial values are set before the connects below, so they trigger no update; the one
    // explicit call afterwards builds the first example.
    keepFolders_->setChecked(initial.keepFolders);
    pattern_->setText(FromUtf8(initial.namePattern));
    // Index 0 is "Add a number" and index 1 is "Skip the file"; Choices() maps them back the same
    // way.
    whenExists_->setCurrentIndex(initial.skipExisting ? 1 : 0);
    keepCover_->setChecked(initial.keepCover);
    // Only the pattern and the keep-folders box feed the example; the other two widgets do not.
    connect(pattern_, &QLineEdit::textChanged, this, &COutputOptionsGroup::UpdateExample);
    connect(keepFolders_, &QCheckBox::toggled, this, &COutputOptionsGroup::UpdateExample);
    UpdateExample();
}

OutputSettings COutputOptionsGroup::Choices() const {
    OutputSettings choices;
    choices.keepFolders = keepFolders_->isChecked();
    // Surrounding spaces are dropped, e.g. " {title} " is stored as "{title}".
    choices.namePattern = pattern_->text().trimmed().toStdString();
    choices.skipExisting = whenExists_->currentIndex() == 1;
    choices.keepCover = keepCover_->isChecked();
    return choices;
}

QString COutputOptionsGroup::ExampleText() const {
    return exampleLabel_->text();
}

QString COutputOptionsGroup::Refusal() const {
    // Checks the trimmed pattern, the same text that Choices() hands out.
    const engine::PatternFault fault = engine::CheckNamePattern(Choices().namePattern);
    if (fault.kind == engine::PatternFault::Kind::kNone) return {};
    return FromUtf8(core::PatternFaultWords(fault));
}

void COutputOptionsGroup::UpdateExample() {
    const OutputSettings choices = Choices();
    const QString refusal = Refusal();
    // usable_ starts true, so a valid initial pattern emits nothing. A refused initial pattern
    // emits false during construction, before any caller can have connected.
    if (usable_ != refusal.isEmpty()) {
        usable_ = refusal.isEmpty();
        emit usableChanged(usable_);
    }
    if (!usable_) {
        exampleLabel_->setText(UiText("MsgBox", "PatternRefused").arg(refusal));
        return;
    }
    // The example always uses kAddNumber, whatever the when-exists box shows.
    const engine::OutputNaming naming{choices.keepFolders, choices.namePattern,
                                      engine::ExistingOutput::kAddNumber};
    std::string name = engine::OutputRelativeName(naming, example_);
    // With extension "mp3", a name built from the pattern gains ".mp3"; an empty extension leaves
    // the name bare.
    if (!extension_.empty()) name += "." + extension_;
    exampleLabel_->setText(QStringLiteral("Example: %1").arg(FromUtf8(name)));
}
