#pragma once

// Writing a skin folder (SkinSetting.xml and its pictures) and, for looking at
// the result without the window, a composite of the window at rest and a sheet of
// every button strip.

#include <QString>

#include "skinpainter/skin_design.h"

// Writes the skin into `folder` (made when missing). False, with a message on
// standard error, when a file cannot be written.
bool WriteSkin(const SkinDesign& skin, const QString& folder);

// Writes <name>-window.png (the window at start-up), <name>-switched.png (after a
// switch to this skin, rows lower) and <name>-strips.png into `folder`, drawn from
// the pictures that WriteSkin wrote into `skinFolder`.
bool WriteSkinPreview(const SkinDesign& skin, const QString& skinFolder, const QString& folder);
