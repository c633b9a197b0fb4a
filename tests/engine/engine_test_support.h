#pragma once

// Helpers shared by the engine's tests: a profile, a fake encoder, an observer
// that records what the worker told it. Whole batches run through the runner
// with batch_run.h. Temporary folders and whole-file reads and writes come from
// common/temp_folder.h.

#include <sys/types.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "converter/engine/batch/conversion_observer.h"
#include "presetlib/profile_record.h"

namespace enginetest {

template <std::size_t N>
void SetField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// An audio profile with one codec entry "Codec" of the given Oac.
ProfileRecord MakeProfile(const std::string& oac = "mp3lame", const std::string& format = "mp3",
                          int bitrate = 128, int sampleRate = 44100, int channels = 2,
                          int volume = 100);

// Names of everything in `folder`, hidden ones too, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

// Sets the access and modification times of `path` to `seconds` ago.
void SetAge(const std::string& path, int seconds);

// True when anything, even a dangling link, stands at `path`.
bool FileExists(const std::string& path);

// Makes `folder`codecs/coder a /bin/sh script with `body`, and the program folder `folder`.
void InstallFakeCoder(const std::string& folder, const std::string& body);

// Makes `folder`codecs/coder a link to the real encoder of the build, and the
// program folder `folder`.
void InstallRealCoder(const std::string& folder);

// True when no process of that id runs any more (a zombie waiting for its
// reaper counts as ended). Gives the system up to 10 s to clear it away.
bool ProcessGone(pid_t pid);

// Makes a sine tone of `seconds` at `path` with the real encoder; true on success.
bool MakeTone(const std::string& path, int seconds);

// The text of every log file of the program folder `folder`.
std::string ReadLog(const std::string& folder);

// The names of the calls a recorder was told of, in order; the test thread may
// wait for one. A recorder holds `mutex_` while it notes a call and the data
// that came with it. Threads: noted from any thread, read from the test thread.
class CallLog {
public:
    // Waits (at most 20 s) until `name` was noted `count` times; false when it was not.
    bool WaitFor(const std::string& name, std::size_t count = 1);
    std::vector<std::string> Calls() const;

protected:
    // Under mutex_.
    void Note(const std::string& name);

    mutable std::mutex mutex_;

private:
    std::condition_variable changed_;
    std::vector<std::string> calls_;
};

// Records every call of a worker; the test thread may wait for one.
// Threads: called from the worker thread, read from the test thread.
class RecordingObserver : public engine::ConversionObserver, public CallLog {
public:
    using Progress = engine::ProgressFigures;

    void ShowFileLabel(const engine::TaskLabel& label) override;
    void ShowProgress(const engine::ProgressFigures& figures) override;
    void FileDone() override;
    void ShowNoStreamNotice() override;
    void TaskFinished(engine::TaskStatus status) override;

    // "<activity> <file name>" of every label ("converting a.mp3").
    std::vector<std::string> Labels() const;
    std::vector<Progress> Progresses() const;
    std::vector<engine::TaskStatus> Statuses() const;
    std::size_t Notices() const;

private:
    std::vector<std::string> labels_;
    std::vector<Progress> progresses_;
    std::vector<engine::TaskStatus> statuses_;
    std::size_t notices_ = 0;
};

}  // namespace enginetest
