#pragma once

#include <QDialog>
#include <string>

#include "converter/engine/loudness/loudness.h"
#include "converter/engine/task/media_record.h"

class CLoudnessOptionsGroup;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The options dialog: conversion with one thread or several, and the preview
// player's video output. It edits copies of the main window's two values; the
// caller copies them back only after OK.
class CConvOptionsDlg : public QDialog {
    Q_OBJECT

public:
    // Radio button ids and the stored driver values.
    static constexpr int kSingleThreadId = 1049;
    static constexpr int kMultiThreadId = 1050;
    static constexpr int kDirect3DId = 1051;
    static constexpr int kOpenGL2Id = 1052;
    static constexpr int kOpenGLId = 1053;
    static constexpr int kDriverOpenGL = 4;
    static constexpr int kDriverOpenGL2 = 5;
    static constexpr int kDriverDirect3D = 6;

    CConvOptionsDlg(int multiThread, int videoDriver, QWidget* parent = nullptr);

    int MultiThread() const { return m_multiThread; }
    int VideoDriver() const { return m_videoDriver; }
    QRadioButton* Radio(int id) const;
    // Adds a group of further options below the others, above OK and Cancel;
    // the dialog owns it from then on.
    void AddGroup(QWidget* group);

    // The even-loudness group: shown with `options`, read after OK.
    void SetLoudness(const engine::LoudnessOptions& options);
    engine::LoudnessOptions Loudness() const;
    CLoudnessOptionsGroup* LoudnessGroup() const { return m_loudness; }

public slots:
    void accept() override;
    // OK is offered and taken only while every group's choices can be used.
    void SetAcceptable(bool acceptable);

private:
    int m_multiThread;
    int m_videoDriver;
    QRadioButton* m_singleThread = nullptr;
    QRadioButton* m_multiThreadRadio = nullptr;
    QRadioButton* m_direct3D = nullptr;
    QRadioButton* m_openGL = nullptr;
    QRadioButton* m_openGL2 = nullptr;
    CLoudnessOptionsGroup* m_loudness = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_acceptable = true;
};

struct Settings;

// The Options button and the help menu's "Options...": the dialog over
// `parent` with the values of `settings` and the Output group, whose example
// names the output of `example` (a made-up file when null) with the extension
// `format`; after OK they are copied back (they reach the settings file when
// the window closes).
void RunConvOptions(QWidget& parent, Settings& settings,
                    const engine::CMediaRecord* example = nullptr, const std::string& format = {});
