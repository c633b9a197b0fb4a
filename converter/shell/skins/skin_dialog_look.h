#pragma once

#include <QPalette>
#include <QString>

class QDialog;

// The small dialogs of the main window (skin choice, options, about) take the
// colours of the skin in use, so that they read as part of the program rather
// than as the toolkit's grey: the window's palette, and a style sheet for push
// buttons, group boxes, radio buttons, drop-down lists and links drawn from it.
QString SkinDialogStyleSheet(const QPalette& palette);

// The same look for a pop-up menu shown over the window.
QString SkinMenuStyleSheet(const QPalette& palette);

// Gives `dialog` the palette `skinPalette` and the style sheet made from it.
void StyleSkinDialog(QDialog& dialog, const QPalette& skinPalette);
