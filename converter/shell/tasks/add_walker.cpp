#include "converter/shell/tasks/add_walker.h"

#include <QMetaObject>
#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Inputs handed over in one turn of the event loop: each becomes a queued
// probe, a few microseconds apiece.
constexpr std::size_t kPartSize = 500;
}  // namespace

CAddWalker::CAddWalker(WalkedFn handOver, QObject* parent)
    : QObject(parent), handOver_(std::move(handOver)) {
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

CAddWalker::~CAddWalker() {
    thread_.request_stop();
    wake_.notify_all();
    thread_.join();
}

void CAddWalker::Walk(std::vector<std::string> paths) {
    if (paths.empty()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({generation_.load(), std::move(paths)});
    }
    wake_.notify_all();
    if (waiting_++ == 0) emit busyChanged(true);
}

void CAddWalker::DropAll() {
    if (waiting_ == 0) return;
    ++generation_;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    waiting_ = 0;
    walkedAdds_.clear();
    found_ = 0;
    emit busyChanged(false);
}

void CAddWalker::Run(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        const uint64_t generation = job.generation;
        found_ = 0;
        Inputs inputs =
            std::make_shared<const std::vector<engine::AddedInput>>(engine::ExpandAddedPaths(
                job.paths,
                [&] { return stop.stop_requested() || generation_.load() != generation; },
                [this] { found_.fetch_add(1, std::memory_order_relaxed); }));
        if (stop.stop_requested()) return;
        // The result travels to the interface thread; queued calls from this one
        // thread arrive in the order of the adds.
        QMetaObject::invokeMethod(
            this, [this, generation, inputs] { OnWalked(generation, inputs); },
            Qt::QueuedConnection);
    }
}

void CAddWalker::OnWalked(uint64_t generation, Inputs inputs) {
    if (generation != generation_.load()) return;  // dropped meanwhile
    walkedAdds_.push_back({std::move(inputs), 0});
    AskForPart();
}

void CAddWalker::AskForPart() {
    if (std::exchange(partAsked_, true)) return;
    QMetaObject::invokeMethod(this, &CAddWalker::HandOverPart, Qt::QueuedConnection);
}

void CAddWalker::HandOverPart() {
    partAsked_ = false;
    if (walkedAdds_.empty()) return;
    // The place is moved on before the part goes out: a box shown for the add
    // turns the event loop, and the next part may be asked for meanwhile.
    Walked& front = walkedAdds_.front();
    const Inputs inputs = front.inputs;
    const std::size_t from = front.from;
    const std::size_t end = std::min(from + kPartSize, inputs->size());
    const bool last = end == inputs->size();
    if (last) {
        walkedAdds_.pop_front();
        --waiting_;
    } else {
        front.from = end;
    }
    if (!walkedAdds_.empty()) AskForPart();
    handOver_(std::span(inputs->data() + from, end - from), from == 0, last);
    if (last && waiting_ == 0) emit busyChanged(false);
}
