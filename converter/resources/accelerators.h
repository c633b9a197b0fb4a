#pragma once

#include <Qt>
#include <span>

#include "converter/shell/window/control_ids.h"

// The main window's accelerator table: keys that run a command wherever the
// focus is in the window.
struct Accelerator {
    int key;  // Qt::Key
    int command;
};

inline constexpr Accelerator kMainAccelerators[] = {
    {Qt::Key_F1, CommandId::kHelpKey},
};

// The command of `key` in the table, or 0 when it has none.
inline int AcceleratorCommand(int key) {
    for (const Accelerator& accelerator : kMainAccelerators) {
        if (accelerator.key == key) return accelerator.command;
    }
    return 0;
}
