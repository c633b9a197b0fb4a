#pragma once

#include "converter/preview/preview_pane.h"

class CColumnTreeCtrl;

// The task list's selected row and the task it holds, for the preview pane;
// empty when no row is selected.
PreviewTask SelectedPreviewTask(const CColumnTreeCtrl* list);
