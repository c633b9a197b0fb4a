#pragma once

#include <QGroupBox>
#include <string>

#include "converter/core/settings.h"
#include "converter/engine/task/media_record.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The options dialog's Output group: where outputs go below the output folder
// (the sources' folders, a name pattern with a live example), what happens
// when an output exists, and whether cover pictures are kept.
// Interface thread only.
class COutputOptionsGroup : public QGroupBox {
    Q_OBJECT

public:
    // `example` is the task whose output name the example shows (the selected
    // one); without one a made-up tagged file stands in. `extension` is the
    // current profile's format.
    COutputOptionsGroup(const OutputSettings& initial, const engine::CMediaRecord* example,
                        const std::string& extension, QWidget* parent = nullptr);

    OutputSettings Choices() const;

    QCheckBox* KeepFoldersBox() const { return keepFolders_; }
    QLineEdit* PatternEdit() const { return pattern_; }
    QComboBox* WhenExistsBox() const { return whenExists_; }
    QCheckBox* KeepCoverBox() const { return keepCover_; }
    // The example line as shown.
    QString ExampleText() const;
    // Why the pattern cannot be used (the example line says it too); empty
    // when it can.
    QString Refusal() const;

signals:
    // The pattern became usable, or stopped being so.
    void usableChanged(bool usable);

private:
    void UpdateExample();

    engine::CMediaRecord example_;
    std::string extension_;
    QCheckBox* keepFolders_ = nullptr;
    QLineEdit* pattern_ = nullptr;
    QLabel* exampleLabel_ = nullptr;
    QComboBox* whenExists_ = nullptr;
    QCheckBox* keepCover_ = nullptr;
    bool usable_ = true;
};
