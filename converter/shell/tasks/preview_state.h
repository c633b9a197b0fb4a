#pragma once

class QTreeWidgetItem;

// What the task list needs to know of the preview player: whether it plays,
// which row it was given last, and how to stop it. The preview pane provides it.
// Interface thread only.
class IPreviewState {
public:
    virtual ~IPreviewState() = default;
    virtual bool IsPlaying() const = 0;
    // The row last handed to the preview; null when none.
    virtual QTreeWidgetItem* PreviewItem() const = 0;
    virtual void StopPlayer() = 0;
};
