#pragma once

#include <string>

class CTaskListPane;
class QWidget;
struct ProfileRecord;
struct Settings;

// The few things the batch part needs of the window it sits in: the output
// folder, the current profile, the task list, a playing preview stopped. The
// main window provides them; the batch part never sees the window's class.
// Interface thread only.
class IBatchHost {
public:
    virtual ~IBatchHost() = default;

    // The window: parent of the folder dialog and the progress window; its
    // title shows how far a batch is while it is minimised.
    virtual QWidget& BatchWindow() = 0;

    // The output folder as last stored (not the text typed since).
    virtual std::string OutputFolder() const = 0;
    // Stores a folder chosen with Browse and shows it in the output box.
    virtual void ShowOutputFolder(const std::string& folder) = 0;
    // Takes the text typed into the output box as the output folder.
    virtual void TakeTypedOutputFolder() = 0;

    // The record that a batch converts with; null when there are no profiles.
    virtual const ProfileRecord* CurrentProfile() const = 0;
    // The task list; null when the window has none.
    virtual CTaskListPane* TaskListPane() const = 0;
    virtual void StopPlayerIfPlaying() = 0;

    // The settings a batch reads (MultiThread, OpenDestDir) and writes back
    // (OpenDestDir, from the progress window's check box).
    virtual Settings& BatchSettings() = 0;
    // The progress window of a running batch (null when none), shown again
    // when the main window comes back from the task bar.
    virtual void SetRunningProgressWindow(QWidget* window) = 0;
};
