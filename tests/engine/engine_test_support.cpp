/*
 * Shared helpers for the engine tests: they build a profile record, age and list files, and
 * install a fake or real codecs/coder, then point the program folder at it. They also poll until a
 * process has ended and gather the log text. CallLog keeps the names of calls in order, guarded by
 * a mutex and a condition variable, so the test thread can block in WaitFor until a worker thread
 * has made a call. Each RecordingObserver callback takes that same lock, stores its data and then
 * notes its name. The getters return copies made under the lock.
 */
#include "engine_test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "batch_run.h"
#include "common/media_run.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

namespace enginetest {

// Starts from a zero-filled record. SetField copies at most the field size minus one, so a text
// that is too long is cut and still ends in a zero byte. audioCodecCount is 1 to match the single
// entry filled in.
ProfileRecord MakeProfile(const std::string& oac, const std::string& format, int bitrate,
                          int sampleRate, int channels, int volume) {
    ProfileRecord profile{};
    SetField(profile.name, "Test profile");
    SetField(profile.audioCodec, "Codec");
    SetField(profile.audioCodecs[0].name, "Codec");
    SetField(profile.audioCodecs[0].oac, oac);
    profile.audioCodecCount = 1;
    profile.audioBitrate = bitrate;
    profile.sampleRate = sampleRate;
    profile.channels = channels;
    profile.volume = volume;
    SetField(profile.format, format);
    SetField(profile.mediaType, "audio");
    return profile;
}

// Access and modification times both get the same value, now minus `seconds`; times[1] is copied
// from times[0]. A failing utimes ends only this helper, through the gtest assertion, and marks
// the test failed.
void SetAge(const std::string& path, int seconds) {
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

// Errors are ignored, so a missing or unreadable folder gives an empty list. The names are sorted
// so that tests can compare them with a fixed vector whatever order the directory returns.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as existing.
bool FileExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// `folder` must end in a separator, because the paths are built by plain concatenation. The 0755
// mode makes the script executable; the "#!/bin/sh" first line picks its interpreter.
void InstallFakeCoder(const std::string& folder, const std::string& body) {
    fs::create_directories(folder + "codecs");
    const std::string coder = folder + "codecs/coder";
    WriteFile(coder, "#!/bin/sh\n" + body + "\n");
    chmod(coder.c_str(), 0755);
    platform::SetProgramFolder(folder);
}

// Any earlier coder, fake or real, is removed first, because create_symlink fails when something
// already stands at the path.
void InstallRealCoder(const std::string& folder) {
    fs::create_directories(folder + "codecs");
    std::error_code ignored;
    fs::remove(folder + "codecs/coder", ignored);
    fs::create_symlink(QUILLON_BUILD_DIR "/codecs/coder", folder + "codecs/coder");
    platform::SetProgramFolder(folder);
}

// True when no process of that id runs any more (a zombie waiting for its
// reaper counts as ended). Gives the system up to 10 s to clear it away.
bool ProcessGone(pid_t pid) {
    // Polls 1000 times at 10 ms. kill with signal 0 fails once no process has that id. Otherwise
    // the state letter in /proc/<pid>/stat sits two characters after the last ')', searched from
    // the end because the command name may itself hold ')'; 'Z' marks a zombie.
    for (int i = 0; i < 1000; ++i) {
        if (kill(pid, 0) != 0) return true;
        const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Success needs both the encoder run and the file actually being there afterwards.
bool MakeTone(const std::string& path, int seconds) {
    return mediatest::MakeMedia("file:" + path,
                                {"sine=frequency=440:duration=" + std::to_string(seconds)},
                                {"-ar", "44100"}) &&
           FileExists(path);
}

// Log files of the "Scribe" subfolder are joined in directory order, unsorted; a missing folder
// gives "".
std::string ReadLog(const std::string& folder) {
    std::string text;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder + "Scribe", ignored)) {
        text += ReadFile(entry.path().string());
    }
    return text;
}

// Runs with mutex_ held by the caller, so a waiter woken by notify_all sees the new name together
// with the data stored alongside it.
void CallLog::Note(const std::string& name) {
    calls_.push_back(name);
    changed_.notify_all();
}

// Every callback stores its data before Note, all under one lock, so once WaitFor sees a name its
// data can already be read.
void RecordingObserver::ShowFileLabel(const engine::TaskLabel& label) {
    std::lock_guard lock(mutex_);
    labels_.push_back(LabelText(label));
    Note("label");
}

void RecordingObserver::ShowProgress(const engine::ProgressFigures& figures) {
    std::lock_guard lock(mutex_);
    progresses_.push_back(figures);
    Note("progress");
}

void RecordingObserver::FileDone() {
    std::lock_guard lock(mutex_);
    Note("done");
}

void RecordingObserver::ShowNoStreamNotice() {
    std::lock_guard lock(mutex_);
    ++notices_;
    Note("notice");
}

void RecordingObserver::TaskFinished(engine::TaskStatus status) {
    std::lock_guard lock(mutex_);
    statuses_.push_back(status);
    Note("finished");
}

// The predicate counts every occurrence of `name`, earlier ones included. The result is false only
// when 20 s pass without reaching `count`.
bool CallLog::WaitFor(const std::string& name, std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
        return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), name)) >= count;
    });
}

std::vector<std::string> CallLog::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> RecordingObserver::Labels() const {
    std::lock_guard lock(mutex_);
    return labels_;
}

std::vector<RecordingObserver::Progress> RecordingObserver::Progresses() const {
    std::lock_guard lock(mutex_);
    return progresses_;
}

std::vector<engine::TaskStatus> RecordingObserver::Statuses() const {
    std::lock_guard lock(mutex_);
    return statuses_;
}

std::size_t RecordingObserver::Notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
}

}  // namespace enginetest
