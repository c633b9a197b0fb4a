#include "converter/shell/window/preview_task_source.h"

#include <QTreeWidget>

#include "converter/engine/task/media_record.h"
#include "converter/skin/column_tree_ctrl.h"

PreviewTask SelectedPreviewTask(const CColumnTreeCtrl* list) {
    QTreeWidget* tree = list ? list->GetTree() : nullptr;
    if (!tree) return {};
    // The list's selected row is its current row.
    QTreeWidgetItem* row = tree->currentItem();
    // Each row holds its task in the first column's user data.
    auto* task =
        static_cast<const engine::CMediaRecord*>(row->data(0, Qt::UserRole).value<void*>());
    return {row, task};
}
