#include "converter/shell/tasks/task_adder.h"

#include <QMetaObject>
#include <QPointer>

#include "converter/engine/probe/media_probe.h"

namespace {
// The longest the interface thread spends on answers and rows in one turn.
constexpr qint64 kSliceMs = 20;
}  // namespace

CTaskAdder::CTaskAdder(AppendRowFn appendRow, ProbeWorkers::ProbeFn probe, int maxParallel,
                       QObject* parent)
    : QObject(parent),
      appendRow_(std::move(appendRow)),
      probe_(std::move(probe)),
      maxParallel_(maxParallel) {
    workers_ = MakeWorkers();
}

std::unique_ptr<ProbeWorkers> CTaskAdder::MakeWorkers() {
    // The answer waits in arrived_ for this object's thread; the probe threads
    // touch nothing else of the adder. One call is on its way at a time, so
    // a burst of answers is one event, not one each. ProbeWorkers stops
    // calling before this object goes.
    const uint64_t generation = ++generation_;
    return std::make_unique<ProbeWorkers>(
        probe_,
        [this, generation](uint64_t ticket, const ProbeAnswer& answer) {
            {
                std::lock_guard lock(arrivedMutex_);
                arrived_.push_back({generation, ticket, answer});
                if (std::exchange(takeAsked_, true)) return;
            }
            QMetaObject::invokeMethod(this, &CTaskAdder::TakeProbed, Qt::QueuedConnection);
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

void CTaskAdder::AddPaths(const std::vector<AddedPath>& paths, bool joinsLastAdd) {
    if (shutDown_ || paths.empty()) return;
    const bool wasBusy = IsBusy();
    if (!wasBusy) {
        doneInRun_ = 0;
        totalInRun_ = 0;
    }
    const int add = joinsLastAdd && nextAdd_ > 1 ? nextAdd_ - 1 : nextAdd_++;
    std::vector<std::string> probed;
    probed.reserve(paths.size());
    for (const AddedPath& added : paths) probed.push_back(added.path);
    uint64_t ticket = workers_->EnqueueAll(std::move(probed));
    for (const AddedPath& added : paths)
        entries_.push_back(Entry{ticket++, add, added.path, added.addedFolder, std::nullopt});
    totalInRun_ += static_cast<int>(paths.size());
    if (!wasBusy) emit busyChanged(true);
    emit progressChanged(doneInRun_, totalInRun_);
}

void CTaskAdder::TakeProbed() {
    {
        std::lock_guard lock(arrivedMutex_);
        takeAsked_ = false;
        for (Probed& probed : arrived_) taken_.push_back(std::move(probed));
        arrived_.clear();
    }
    QElapsedTimer slice;
    slice.start();
    while (!taken_.empty() && !slice.hasExpired(kSliceMs)) {
        Probed probed = std::move(taken_.front());
        taken_.pop_front();
        OnProbed(probed.generation, probed.ticket, std::move(probed.answer));
    }
    const bool allHandedOver = HandOverReady(slice);
    if (shutDown_ || (taken_.empty() && allHandedOver)) return;
    // More is left than fits a slice: the rest in the next turn, after
    // whatever else waits (painting, input).
    std::lock_guard lock(arrivedMutex_);
    if (!std::exchange(takeAsked_, true))
        QMetaObject::invokeMethod(this, &CTaskAdder::TakeProbed, Qt::QueuedConnection);
}

void CTaskAdder::OnProbed(uint64_t generation, uint64_t ticket, ProbeAnswer answer) {
    if (shutDown_ || generation != generation_) return;
    // Tickets count up by one in the order of the queue (the workers are made
    // anew whenever it is emptied), so a file's entry is found by its distance
    // from the first: constant time however large the add.
    if (entries_.empty() || ticket < entries_.front().ticket) return;
    const uint64_t index = ticket - entries_.front().ticket;
    if (index >= entries_.size() || entries_[index].ticket != ticket) return;
    entries_[index].result = std::move(answer);
}

bool CTaskAdder::HandOverReady(const QElapsedTimer& slice) {
    bool changed = false;
    // The boxes of completed adds wait until the list is up to date: a box is
    // modal, and the rows before it should already be there when it shows.
    std::vector<std::pair<QStringList, std::vector<FileRejection>>> rejectedAdds;
    while (!entries_.empty() && entries_.front().result && !slice.hasExpired(kSliceMs)) {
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
    const bool allHandedOver = entries_.empty() || !entries_.front().result;
    if (!changed) return allHandedOver;
    emit progressChanged(doneInRun_, totalInRun_);
    if (!IsBusy()) emit busyChanged(false);
    for (const auto& [paths, reasons] : rejectedAdds) {
        if (shutDown_) return true;  // the window closed while a box was open
        emit filesRejected(paths, reasons);
    }
    if (IsBusy() || shutDown_) return allHandedOver;
    auto actions = std::exchange(whenIdle_, {});
    for (auto& action : actions) action();
    return true;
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
    taken_.clear();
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
