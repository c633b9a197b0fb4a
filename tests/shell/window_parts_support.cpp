/*
 * Implements the test helpers declared in the header. They point the program folder at the build
 * folder, load the language files, make a sine tone through mediatest::MakeMedia, poll a condition
 * while the Qt event loop keeps running, and record message boxes through a handler that is
 * installed on construction and cleared on destruction.
 */
#include "window_parts_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <sstream>

#include "common/media_run.h"
#include "lingo/lingo.h"
#include "platform/program_folder.h"

namespace shelltest {

void UseBuildProgramFolder() {
    platform::SetProgramFolder(QUILLON_BUILD_DIR);
    // The function-local static loads the language files at most once per process, however many
    // tests call this.
    static const bool languages = [] {
        InitLanguages(QUILLON_BUILD_DIR "/Lang/*.xml");
        return SelectLanguage(0) == 1;
    }();
    (void)languages;
}

bool MakeTone(const std::string& path, double seconds) {
    std::ostringstream source;
    source << "sine=frequency=440:duration=" << seconds;
    return mediatest::MakeMedia(path, {source.str()}, {"-ac", "1"});
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        // Events are processed between checks so queued signals and timers can make done() true.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

MessageRecorder::MessageRecorder() {
    SetMessageHandler(
        [this](QWidget*, const ShellMessage& message) { messages_.push_back(message); });
}

MessageRecorder::~MessageRecorder() {
    SetMessageHandler({});
}

}  // namespace shelltest
