#pragma once

// Helpers of the window-part tests: media made by the real encoder, recorded
// message boxes, and waiting for the event loop.

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "converter/shell/dialogs/shell_message.h"

namespace shelltest {

// The build folder as the program folder (the encoder, Lang/, Profiles/), with
// the English texts selected. Call once per test.
void UseBuildProgramFolder();

// A mono sine tone of `seconds` at `path`, made by the real encoder (see
// mediatest::MakeMedia for other media); true on success.
bool MakeTone(const std::string& path, double seconds);

// Processes events until `done` says yes or `timeoutMs` passes; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

// Records every message box instead of showing it, for its lifetime.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    const std::vector<ShellMessage>& Messages() const { return messages_; }

private:
    std::vector<ShellMessage> messages_;
};

}  // namespace shelltest
