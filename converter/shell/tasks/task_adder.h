#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "converter/shell/tasks/probe_workers.h"

// Why a file of an add became no row: its probe's verdict, or the refusal of
// its cue sheet.
struct FileRejection {
    engine::ProbeVerdict verdict = engine::ProbeVerdict::kNoAnswer;
    std::optional<engine::CueRefusal> sheetRefusal;
};

// Turns added files into task rows without blocking the interface thread: every
// path is probed on a probe thread (several at once), and the results are
// handed back in the order of adding, whatever order the probes finish in. A
// verdict that turns a file away (engine::RejectsFile) or a refused cue sheet
// rejects its file; every other answer becomes a row, also one whose probe
// gave no answer.
//
// Each call of AddFiles() is one add (a file dialog choice, a drop, the
// command line); when its last file is through, its rejected files are
// reported together.
// Threads: interface thread only; the probe threads report through queued calls.
class CTaskAdder : public QObject {
    Q_OBJECT
public:
    // One accepted file as it becomes a row: its file system bytes, what its
    // probe found and the folder it was found in (empty when added by itself).
    struct AcceptedFile {
        std::string path;
        ProbeAnswer answer;
        std::string addedFolder;
    };
    // One path of an add (file system bytes, not always UTF-8), with the
    // folder it was found in (empty for a file added by itself).
    struct AddedPath {
        std::string path;
        std::string addedFolder;
    };
    // Appends the row of one accepted file.
    using AppendRowFn = std::function<void(const AcceptedFile& file)>;

    CTaskAdder(AppendRowFn appendRow, ProbeWorkers::ProbeFn probe, int maxParallel,
               QObject* parent = nullptr);
    ~CTaskAdder() override;

    // Queues the paths (file system bytes, not always UTF-8) as one add.
    // Empty lists are ignored.
    void AddFiles(const std::vector<std::string>& paths);
    // `joinsLastAdd`: the paths are more of the last add (one handed over in
    // parts), whose rejected files then share its box.
    void AddPaths(const std::vector<AddedPath>& paths, bool joinsLastAdd = false);

    // True while any added file has not become a row or a rejection yet.
    bool IsBusy() const { return !entries_.empty(); }
    // Files of the current run of adds: handed over so far, and in all.
    int DoneCount() const { return doneInRun_; }
    int TotalCount() const { return totalInRun_; }

    // Runs `action` once no file is waiting for its probe: at once when idle,
    // else right after the last waiting file is through. Dropped by Shutdown().
    void WhenIdle(std::function<void()> action);

    // Ends the adding at once: waiting files are dropped, running probes are
    // told to stop, no row appears afterwards. For the window's close.
    void Shutdown();

    // Drops every file not through yet, as Shutdown() does, but stays ready
    // for later adds (the list was cleared while files were being read).
    // Actions waiting for the adder to be idle run now.
    void DropAll();

signals:
    void busyChanged(bool busy);
    // Progress of the current run of adds (for a status line).
    void progressChanged(int done, int total);
    // The files of one add that the probe rejected, in adding order, with why
    // for each; at most once per add and only when there is one. The paths are
    // for showing: bytes that are not UTF-8 are replaced.
    void filesRejected(const QStringList& paths, const std::vector<FileRejection>& reasons);

private:
    struct Entry {
        uint64_t ticket = 0;
        int add = 0;
        std::string path;
        std::string addedFolder;
        std::optional<ProbeAnswer> result;
    };

    // One probe's answer on its way from a probe thread to this one.
    struct Probed {
        uint64_t generation = 0;
        uint64_t ticket = 0;
        ProbeAnswer answer;
    };

    std::unique_ptr<ProbeWorkers> MakeWorkers();
    // Takes the answers that arrived, for a slice of time at most, and asks
    // for another turn when some are left: however fast the probes answer,
    // the interface thread never stays here long.
    void TakeProbed();
    void OnProbed(uint64_t generation, uint64_t ticket, ProbeAnswer answer);
    // Hands the ready files at the front over while `slice` lasts; true when
    // all ready ones went.
    bool HandOverReady(const QElapsedTimer& slice);

    AppendRowFn appendRow_;
    ProbeWorkers::ProbeFn probe_;
    int maxParallel_ = 2;
    std::unique_ptr<ProbeWorkers> workers_;
    // Results of probes dropped by DropAll() may still be on their way: they
    // carry the generation of the workers that made them.
    uint64_t generation_ = 0;
    std::deque<Entry> entries_;
    // Answers from the probe threads, taken on this thread by TakeProbed().
    std::mutex arrivedMutex_;  // guards arrived_ and takeAsked_
    std::vector<Probed> arrived_;
    bool takeAsked_ = false;    // a TakeProbed() call is on its way
    std::deque<Probed> taken_;  // this thread's own: taken, not yet handled
    int nextAdd_ = 1;
    int rejectedAdd_ = 0;
    QStringList rejected_;
    std::vector<FileRejection> reasons_;
    int doneInRun_ = 0;
    int totalInRun_ = 0;
    std::vector<std::function<void()>> whenIdle_;
    bool shutDown_ = false;
};
