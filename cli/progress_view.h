#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace cli {

// Shows a batch the way the progress window does: the task counter, the file
// label, the file and batch bars (the file bar never moves back within a task
// and starts over with each task; the batch bar never moves back) and the
// elapsed / remaining time line. On a terminal it is one live line redrawn in
// place; otherwise nothing is drawn while a task runs and the caller prints one
// line per finished task. With several files converting at once the live
// view is one line per running file and a batch line below them, redrawn in
// one write so that nothing flickers.
//
// Threads: the conversion worker calls the task-time operations while the main
// thread may print messages; every operation takes the view's lock.
class ProgressView {
public:
    enum class Mode { Live, Plain, Quiet };

    // `out` is the stream the live line goes to (a terminal in Live mode).
    ProgressView(Mode mode, std::FILE* out);

    Mode GetMode() const { return mode_; }

    // A task's or the batch's times. Nothing is shown of them while elapsedMs
    // is negative (no figures yet); a negative remainingMs is unknown.
    struct Times {
        int64_t elapsedMs = -1;
        int64_t remainingMs = -1;
    };

    // A task begins: `counter` is the "File [n/m]" text, `label` the
    // "Creating name" text.
    void TaskStarted(const std::string& counter, const std::string& label);
    void Progress(Times times, int filePercent, int batchPercent);
    void FileDone();

    // One running file of several.
    struct FileRow {
        std::string counter;  // "File [n/m]"
        std::string label;    // "Creating name"
        Times times;          // the file's own
        int percent = 0;
    };
    // Several files at once: a line per running file, then the batch line
    // ("Batch [finished/count]", the batch bar and the batch's times).
    void ShowMany(const std::vector<FileRow>& files, const std::string& batchCounter,
                  int batchPercent, Times batchTimes);
    // Removes the live line (before a message or at the end of the batch).
    void Clear();
    // Prints a whole line to `stream`, keeping the live line below it.
    void PrintLine(std::FILE* stream, const std::string& line);

    int FileBar() const { return fileBar_; }
    int BatchBar() const { return batchBar_; }

    // The live line for a terminal `columns` wide (exposed for tests).
    std::string ComposeLine(int columns) const;
    // The lines of the several-files view (exposed for tests).
    std::vector<std::string> ComposeLines(int columns) const;

private:
    void Redraw();     // caller holds mutex_
    void EraseLive();  // caller holds mutex_

    const Mode mode_;
    std::FILE* const out_;
    mutable std::mutex mutex_;
    std::string counter_;
    std::string label_;
    Times times_;
    int fileBar_ = 0;
    int batchBar_ = 0;
    bool shown_ = false;  // a live line stands on the terminal
    int linesShown_ = 0;  // how many lines it takes
    bool many_ = false;   // the several-files view is on
    std::vector<FileRow> rows_;
    std::string batchCounter_;
};

}  // namespace cli
