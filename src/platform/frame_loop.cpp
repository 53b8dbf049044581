// Game clock, FrameTask waits and the scheduler that resumes them.
#include "platform/frame_loop.h"

#include <cmath>
#include <stdexcept>

#include "platform/operations.h"

namespace vx {

namespace {
// The scheduler whose task is running; the awaitables read its clock.
thread_local const Scheduler* g_running = nullptr;

struct RunningScope {
    const Scheduler* saved;
    explicit RunningScope(const Scheduler* s) : saved(g_running) { g_running = s; }
    ~RunningScope() { g_running = saved; }
};

const GameClock& RunningClock() {
    if (!g_running) throw std::logic_error("a FrameTask waited outside its scheduler");
    return g_running->clock();
}
}  // namespace

void GameClock::Advance(Micros realDelta) {
    if (realDelta < 0) realDelta = 0;
    real_ += realDelta;
    delta_ = static_cast<Micros>(std::llround(static_cast<double>(realDelta) * timeScale_));
    time_ += delta_;
    ++frame_;
}

FrameTask& FrameTask::operator=(FrameTask&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

FrameTask::~FrameTask() {
    if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::GameTime;
    w.deadline = RunningClock().timeMicros() + ToMicros(seconds);
}

void WaitForSecondsRealtime::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::RealTime;
    w.deadline = RunningClock().realMicros() + ToMicros(seconds);
}

void NextFrame::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::Frame;
    w.afterFrame = RunningClock().frameCount();
}

void WaitUntil::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::Until;
    w.afterFrame = RunningClock().frameCount();
    w.condition = condition;
}

void WaitWhile::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::While;
    w.afterFrame = RunningClock().frameCount();
    w.condition = condition;
}

Scheduler::~Scheduler() {
    for (Entry& e : tasks_) {
        if (e.handle) e.handle.destroy();
    }
}

void Scheduler::Start(Controller* host, FrameTask task) {
    FrameTask::Handle h = task.Release();
    if (!h) return;
    {
        RunningScope scope(this);
        h.resume();
    }
    if (h.done()) {
        h.destroy();
        return;
    }
    tasks_.push_back({host, h, true});
}

void Scheduler::Invoke(Controller* host, const Operation* op, float delay) {
    if (!op) return;
    calls_.push_back({host, op, clock_.timeMicros() + ToMicros(delay < 0 ? 0 : delay), seq_++});
}

void Scheduler::DropHost(Controller* host) {
    for (Entry& e : tasks_) {
        if (e.host == host && e.alive) {
            e.alive = false;
            // Destroying the frame runs the locals' destructors; the task never resumes.
            e.handle.destroy();
            e.handle = nullptr;
        }
    }
    calls_.remove_if([host](const Call& c) { return c.host == host; });
    if (passDepth_ == 0) Sweep();
}

bool Scheduler::Ready(const Wait& w) const {
    switch (w.kind) {
        case Wait::Kind::None:
            return true;
        case Wait::Kind::GameTime:
            return clock_.timeMicros() >= w.deadline;
        case Wait::Kind::RealTime:
            return clock_.realMicros() >= w.deadline;
        case Wait::Kind::Frame:
            return clock_.frameCount() > w.afterFrame;
        case Wait::Kind::Until:
            return clock_.frameCount() > w.afterFrame && w.condition();
        case Wait::Kind::While:
            return clock_.frameCount() > w.afterFrame && !w.condition();
    }
    return true;
}

void Scheduler::RunFrame() {
    ++passDepth_;
    {
        RunningScope scope(this);
        // Tasks started during this pass are appended behind `end` and wait for a later frame.
        auto end = tasks_.end();
        std::size_t count = tasks_.size();
        auto it = tasks_.begin();
        for (std::size_t n = 0; n < count && it != end; ++n, ++it) {
            Entry& e = *it;
            if (!e.alive || !Ready(e.handle.promise().wait)) continue;
            e.handle.promise().wait = {};
            e.handle.resume();
            if (e.alive && e.handle.done()) {
                e.alive = false;
                e.handle.destroy();
                e.handle = nullptr;
            }
        }
    }
    // Delayed calls in the order they fall due; a call made now for 0 s runs next frame.
    const Micros now = clock_.timeMicros();
    const std::uint64_t seqLimit = seq_;
    while (true) {
        auto due = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it) {
            if (it->due <= now && it->seq < seqLimit &&
                (due == calls_.end() || it->due < due->due ||
                 (it->due == due->due && it->seq < due->seq)))
                due = it;
        }
        if (due == calls_.end()) break;
        Call call = *due;
        calls_.erase(due);
        call.op->invoke(*call.host, CallArg{});
    }
    --passDepth_;
    Sweep();
}

void Scheduler::Sweep() {
    tasks_.remove_if([](const Entry& e) { return !e.alive; });
}

std::size_t Scheduler::taskCount() const {
    std::size_t n = 0;
    for (const Entry& e : tasks_) n += e.alive ? 1 : 0;
    return n;
}

Micros Scheduler::NextRealDeadline(bool& anyFrameWait) const {
    anyFrameWait = false;
    Micros best = -1;
    auto consider = [&best](Micros d) {
        if (best < 0 || d < best) best = d;
    };
    const double scale = clock_.timeScale();
    auto gameToReal = [&](Micros deadline) -> Micros {
        if (scale <= 0) return -1;
        Micros left = deadline - clock_.timeMicros();
        if (left < 0) left = 0;
        return clock_.realMicros() + static_cast<Micros>(static_cast<double>(left) / scale);
    };
    for (const Entry& e : tasks_) {
        if (!e.alive) continue;
        const Wait& w = e.handle.promise().wait;
        switch (w.kind) {
            case Wait::Kind::GameTime: {
                Micros d = gameToReal(w.deadline);
                if (d >= 0) consider(d);
                break;
            }
            case Wait::Kind::RealTime:
                consider(w.deadline);
                break;
            default:
                anyFrameWait = true;
                break;
        }
    }
    for (const Call& c : calls_) {
        Micros d = gameToReal(c.due);
        if (d >= 0) consider(d);
    }
    return best;
}

}  // namespace vx
