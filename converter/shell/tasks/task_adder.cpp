#include "converter/shell/tasks/task_adder.h"

#include <QMetaObject>
#include <QPointer>

#include "converter/engine/probe/media_probe.h"

CTaskAdder::CTaskAdder(AppendRowFn appendRow, ProbeWorkers::ProbeFn probe, int maxParallel,
                       QObject* parent)
    : QObject(parent),
      appendRow_(std::move(appendRow)),
      probe_(std::move(probe)),
      maxParallel_(maxParallel) {
    workers_ = MakeWorkers();
}

std::unique_ptr<ProbeWorkers> CTaskAdder::MakeWorkers() {
    // The result travels to this object's thread; the probe threads never touch
    // the adder itself. ProbeWorkers stops calling before this object goes.
    const uint64_t generation = ++generation_;
    return std::make_unique<ProbeWorkers>(
        probe_,
        [this, generation](uint64_t ticket, const ProbeAnswer& answer) {
            QMetaObject::invokeMethod(
                this, [this, generation, ticket, answer] { OnProbed(generation, ticket, answer); },
                Qt::QueuedConnection);
        },
        maxParallel_);
}

CTaskAdder::~CTaskAdder() {
    Shutdown();
}

void CTaskAdder::AddFiles(const std::vector<std::string>& paths) {
    std::vector<AddedPath> added;
    for (const std::string& path : paths) added.push_back({path, std::string()});
    AddPaths(added);
}

void CTaskAdder::AddPaths(const std::vector<AddedPath>& paths) {
    if (shutDown_ || paths.empty()) return;
    const bool wasBusy = IsBusy();
    if (!wasBusy) {
        doneInRun_ = 0;
        totalInRun_ = 0;
    }
    const int add = nextAdd_++;
    for (const AddedPath& added : paths) {
        const uint64_t ticket = workers_->Enqueue(added.path);
        entries_.push_back(Entry{ticket, add, added.path, added.addedFolder, std::nullopt});
    }
    totalInRun_ += static_cast<int>(paths.size());
    if (!wasBusy) emit busyChanged(true);
    emit progressChanged(doneInRun_, totalInRun_);
}

void CTaskAdder::OnProbed(uint64_t generation, uint64_t ticket, const ProbeAnswer& answer) {
    if (shutDown_ || generation != generation_) return;
    for (Entry& entry : entries_) {
        if (entry.ticket == ticket) {
            entry.result = answer;
            break;
        }
    }
    HandOverReady();
}

void CTaskAdder::HandOverReady() {
    bool changed = false;
    // The boxes of completed adds wait until the list is up to date: a box is
    // modal, and the rows before it should already be there when it shows.
    std::vector<std::pair<QStringList, std::vector<FileRejection>>> rejectedAdds;
    while (!entries_.empty() && entries_.front().result) {
        const Entry entry = std::move(entries_.front());
        entries_.pop_front();
        ++doneInRun_;
        changed = true;
        if (entry.result->Rejects()) {
            rejectedAdd_ = entry.add;
            rejected_ << QString::fromStdString(entry.path);
            reasons_.push_back({entry.result->outcome.verdict, entry.result->sheetRefusal});
        } else {
            appendRow_({entry.path, *entry.result, entry.addedFolder});
        }
        const bool addComplete = entries_.empty() || entries_.front().add != entry.add;
        if (addComplete && rejectedAdd_ == entry.add && !rejected_.isEmpty())
            rejectedAdds.emplace_back(std::exchange(rejected_, {}), std::exchange(reasons_, {}));
    }
    if (!changed) return;
    emit progressChanged(doneInRun_, totalInRun_);
    if (!IsBusy()) emit busyChanged(false);
    for (const auto& [paths, reasons] : rejectedAdds) {
        if (shutDown_) return;  // the window closed while a box was open
        emit filesRejected(paths, reasons);
    }
    if (IsBusy() || shutDown_) return;
    auto actions = std::exchange(whenIdle_, {});
    for (auto& action : actions) action();
}

void CTaskAdder::WhenIdle(std::function<void()> action) {
    if (shutDown_) return;
    if (!IsBusy()) {
        action();
        return;
    }
    whenIdle_.push_back(std::move(action));
}

void CTaskAdder::DropAll() {
    if (shutDown_) return;
    const bool wasBusy = IsBusy();
    // Running probes are told to stop and their results are dropped; the
    // queued files never start.
    workers_->Shutdown();
    workers_ = MakeWorkers();
    entries_.clear();
    rejected_.clear();
    reasons_.clear();
    doneInRun_ = 0;
    totalInRun_ = 0;
    if (!wasBusy) return;
    emit progressChanged(0, 0);
    emit busyChanged(false);
    auto actions = std::exchange(whenIdle_, {});
    for (auto& action : actions) action();
}

void CTaskAdder::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    workers_->Shutdown();
    const bool wasBusy = IsBusy();
    entries_.clear();
    whenIdle_.clear();
    rejected_.clear();
    reasons_.clear();
    if (wasBusy) emit busyChanged(false);
}
