#pragma once

class QDialog;

// Gives a dialog of the main window the look of the window itself: the same
// palette and font, rounded fields and buttons, the primary button in the
// accent colour. Interface thread only.
void ApplyDialogLook(QDialog* dialog);
