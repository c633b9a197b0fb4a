#pragma once

#include "converter/preview/preview_pane.h"
#include "converter/shell/tasks/preview_state.h"

// The task list's view of the preview pane, which the window creates after the
// task list; until then nothing plays. Interface thread only.
class CPreviewStateOfPane : public IPreviewState {
public:
    void SetPane(CPreviewPane* pane) { m_pane = pane; }
    bool IsPlaying() const override { return m_pane != nullptr && m_pane->IsPlaying(); }
    QTreeWidgetItem* PreviewItem() const override {
        return m_pane != nullptr ? m_pane->PreviewItem() : nullptr;
    }
    void StopPlayer() override {
        if (m_pane != nullptr) m_pane->StopIfPlaying();
    }

private:
    CPreviewPane* m_pane = nullptr;
};
