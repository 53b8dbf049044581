// Game clock, FrameTask waits and the scheduler that resumes them.
#include "platform/frame_loop.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/operations.h"

namespace vx {

namespace {
// The clock a waiting task reads: the one its scheduler gave it when it started.
const GameClock& TaskClock(FrameTask::Handle h) {
    // Start() sets the clock before the first resume, so null here means the task was resumed by
    // something else.
    if (!h.promise().clock) throw std::logic_error("a FrameTask waited outside its scheduler");
    return *h.promise().clock;
}

// Names the task whose step runs, for as long as it runs (also when the step throws).
struct RunningScope {
    FrameTask::Handle& slot;
    // Steps nest when a running task starts another. Keeping the outer handle lets the outer task
    // be the running one again once the inner step returns.
    FrameTask::Handle saved;
    RunningScope(FrameTask::Handle& running, FrameTask::Handle h) : slot(running), saved(running) {
        slot = h;
    }
    ~RunningScope() { slot = saved; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

// "Task vx::Board::ComputerTurn(float)" -> "ComputerTurn": the function's own name, without its
// namespace, class, result type and parameters.
std::string FunctionName(const char* signature) {
    std::string s = signature ? signature : "";
    // The parameters go first, or the searches from the right below could stop at a "::" or space
    // inside them.
    s = s.substr(0, s.find('('));
    // "::" is cut before the space. A function without a scope, "Task Blink()", is left to the
    // second cut, and a bare "Blink" passes unchanged.
    for (const char* cut : {"::", " "}) {
        const std::size_t at = s.rfind(cut);
        if (at != std::string::npos) s = s.substr(at + std::string(cut).size());
    }
    return s.empty() ? "task" : s;
}
}  // namespace

namespace {
// A number of microseconds, rounded to the nearest and saturated to the clock's range.
Micros RoundMicros(double us) {
    // Converting NaN or an out-of-range double to an integer is undefined, so those cases are
    // settled before the cast.
    if (std::isnan(us)) return 0;
    us = std::round(us);
    // 2^63 is exact as a double; anything at or past it cannot be held.
    if (us >= 9223372036854775808.0) return std::numeric_limits<Micros>::max();
    // Strictly less, because -2^63 itself fits in the type.
    if (us < -9223372036854775808.0) return std::numeric_limits<Micros>::min();
    return static_cast<Micros>(us);
}
}  // namespace

Micros ToMicros(double seconds) {
    // Rounding absorbs float error: 0.6f is about 0.600000024, which gives 600000.024 and so
    // exactly 600000.
    return RoundMicros(seconds * 1e6);
}

Micros AddMicros(Micros a, Micros b) {
    Micros sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both terms have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? std::numeric_limits<Micros>::max() : std::numeric_limits<Micros>::min();
}

// Real time takes the whole delta and game time the scaled one: 16667 at scale 0.5 adds 16667 to
// real_ and 8334 to time_. At scale 0 game time stands still, but frames still count, so frame and
// condition waits go on.
void GameClock::Advance(Micros realDelta) {
    if (realDelta < 0) realDelta = 0;
    real_ = AddMicros(real_, realDelta);
    delta_ = RoundMicros(static_cast<double>(realDelta) * timeScale_);
    time_ = AddMicros(time_, delta_);
    ++frame_;
}

FrameTask& FrameTask::operator=(FrameTask&& o) noexcept {
    // Without this check, assigning a task to itself would destroy the frame it is meant to keep.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

FrameTask::~FrameTask() {
    // Frees a task that was never started. After Release() the handle is null and the frame
    // belongs to the scheduler.
    if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    // Clears what an earlier wait left, such as a condition and its captures.
    w = {};
    w.kind = Wait::Kind::GameTime;
    // Counted from the current frame's game time. With 16667 us frames from 0, a 0.6 s wait ends
    // on frame 36 (600012), as frame 35 is at 583345.
    w.deadline = AddMicros(TaskClock(h).timeMicros(), ToMicros(seconds));
}

void WaitForSecondsRealtime::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::RealTime;
    // Real time ignores the time scale, so this wait also ends while the game is paused at scale
    // 0.
    w.deadline = AddMicros(TaskClock(h).realMicros(), ToMicros(seconds));
}

void NextFrame::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::Frame;
    // Ready() asks for a greater frame number, so the task cannot resume within the frame that
    // registered the wait.
    w.afterFrame = TaskClock(h).frameCount();
}

void WaitUntil::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::Until;
    w.afterFrame = TaskClock(h).frameCount();
    // Must hold a callable: Ready() calls it, and an empty std::function throws.
    w.condition = condition;
}

void WaitWhile::await_suspend(FrameTask::Handle h) const {
    Wait& w = h.promise().wait;
    w = {};
    w.kind = Wait::Kind::While;
    w.afterFrame = TaskClock(h).frameCount();
    w.condition = condition;
}

Scheduler::~Scheduler() {
    for (Entry& e : tasks_) {
        // Marks the shared state done and clears its scheduler pointer, so a TaskHandle that
        // outlives the scheduler does not call into it.
        if (e.alive) End(e);
        if (e.handle) e.handle.destroy();
    }
}

TaskHandle Scheduler::Start(Controller* host, FrameTask task, const char* hostClass) {
    FrameTask::Handle h = task.Release();
    if (!h) return {};
    auto state = std::make_shared<TaskState>();
    state->name =
        std::string(hostClass ? hostClass : "") + "." + FunctionName(h.promise().function);
    // Must precede the resume, since the first step may reach a wait that reads the clock.
    h.promise().clock = &clock_;
    {
        RunningScope scope(running_, h);
        h.resume();
    }
    // The task ended without waiting. Its frame stays suspended at the final point, so it is
    // destroyed here and never enters the list.
    if (h.done()) {
        h.destroy();
        state->done = true;
        return TaskHandle(state);
    }
    state->scheduler = this;
    tasks_.push_back({host, h, true, state});
    return TaskHandle(state);
}

void TaskHandle::Stop() {
    if (state_ && !state_->done && state_->scheduler) state_->scheduler->Stop(*state_);
}

void Scheduler::Stop(TaskState& state) {
    for (Entry& e : tasks_) {
        if (e.alive && e.state.get() == &state) End(e);
    }
    // During a pass the entry is only marked, because RunFrame() holds an iterator into the list
    // and sweeps at its end.
    if (passDepth_ == 0) Sweep();
}

void Scheduler::End(Entry& e) {
    // The state is updated before the frame is destroyed, so a local's destructor that uses the
    // task's handle finds it done, and Stop() does nothing.
    e.alive = false;
    e.state->done = true;
    e.state->scheduler = nullptr;
    // Destroying the frame runs the locals' destructors; the task never resumes. A task ended
    // from inside its own step is destroyed once that step returns.
    if (e.handle && e.handle != running_) {
        e.handle.destroy();
        e.handle = nullptr;
    }
}

void Scheduler::Invoke(Controller* host, const Operation* op, float delay) {
    if (!op) return;
    // Negative delays count as 0. The sequence number orders calls that fall due at the same
    // microsecond.
    calls_.push_back(
        {host, op, AddMicros(clock_.timeMicros(), ToMicros(delay < 0 ? 0 : delay)), seq_++});
}

void Scheduler::DropHost(Controller* host) {
    for (Entry& e : tasks_) {
        if (e.host == host && e.alive) End(e);
    }
    // Calls can be erased even during a pass, since RunFrame() keeps no iterator into calls_ while
    // an operation runs.
    calls_.remove_if([host](const Call& c) { return c.host == host; });
    if (passDepth_ == 0) Sweep();
}

bool Scheduler::Ready(const Wait& w) const {
    switch (w.kind) {
        case Wait::Kind::None:
            // RunFrame() clears the wait before each step, so a task that suspends without
            // registering one resumes on the next pass.
            return true;
        case Wait::Kind::GameTime:
            return clock_.timeMicros() >= w.deadline;
        case Wait::Kind::RealTime:
            return clock_.realMicros() >= w.deadline;
        case Wait::Kind::Frame:
            return clock_.frameCount() > w.afterFrame;
        case Wait::Kind::Until:
            // The frame test comes first, so the condition is not evaluated in the frame that
            // registered it.
            return clock_.frameCount() > w.afterFrame && w.condition();
        case Wait::Kind::While:
            return clock_.frameCount() > w.afterFrame && !w.condition();
    }
    return true;
}

void Scheduler::RunFrame() {
    // While this is above zero, Stop() and DropHost() leave entries in the list, which keeps `it`
    // and `e` valid across a step.
    ++passDepth_;
    {
        // Tasks started during this pass are appended behind `end` and wait for a later frame.
        auto end = tasks_.end();
        // The count sets the bound: a list's end iterator stays behind entries added later. With 3
        // tasks at the start, a fourth started by one of them is not visited.
        std::size_t count = tasks_.size();
        auto it = tasks_.begin();
        for (std::size_t n = 0; n < count && it != end; ++n, ++it) {
            Entry& e = *it;
            if (!e.alive || !Ready(e.handle.promise().wait)) continue;
            // Cleared before the resume, because the step registers its next wait in the same
            // place.
            e.handle.promise().wait = {};
            {
                RunningScope scope(running_, e.handle);
                e.handle.resume();
            }
            if (e.alive && e.handle.done()) End(e);
            // Done, or stopped from inside its own step.
            if (!e.alive && e.handle) {
                e.handle.destroy();
                e.handle = nullptr;
            }
        }
    }
    // Delayed calls in the order they fall due; a call made now for 0 s runs next frame.
    const Micros now = clock_.timeMicros();
    // Read after the tasks have run: a 0 s call queued by a task's step still runs in this pass,
    // while one queued by a delayed call waits for the next.
    const std::uint64_t seqLimit = seq_;
    // Searches afresh each round, as an operation may add or drop calls. Entries due at 500 (seq
    // 1), 500 (seq 3) and 400 (seq 2) run as seq 2, 1, 3.
    while (true) {
        auto due = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it) {
            if (it->due <= now && it->seq < seqLimit &&
                (due == calls_.end() || it->due < due->due ||
                 (it->due == due->due && it->seq < due->seq)))
                due = it;
        }
        if (due == calls_.end()) break;
        // Copied and erased before it runs, so the operation may change the list and the call
        // cannot run twice.
        Call call = *due;
        calls_.erase(due);
        call.op->invoke(*call.host, CallArg{});
    }
    --passDepth_;
    Sweep();
}

void Scheduler::Sweep() {
    // Removes entries only; their frames must have been destroyed by then, as dropping a handle
    // does not free one.
    tasks_.remove_if([](const Entry& e) { return !e.alive; });
}

std::vector<std::string> Scheduler::RunningTaskNames() const {
    std::vector<std::string> names;
    // Ended entries may still be listed until the pass sweeps them.
    for (const Entry& e : tasks_)
        if (e.alive) names.push_back(e.state->name);
    return names;
}

std::size_t Scheduler::taskCount() const {
    std::size_t n = 0;
    for (const Entry& e : tasks_) n += e.alive ? 1 : 0;
    return n;
}

// The result is a point on the real clock, not a length of time.
Micros Scheduler::NextRealDeadline(bool& anyFrameWait) const {
    anyFrameWait = false;
    Micros best = -1;
    auto consider = [&best](Micros d) {
        if (best < 0 || d < best) best = d;
    };
    const double scale = clock_.timeScale();
    // Converts a game deadline to real time at the current scale: 300000 us left at scale 0.5 is
    // 600000 us from now. At scale 0 it is never reached, so -1 leaves it out.
    auto gameToReal = [&](Micros deadline) -> Micros {
        if (scale <= 0) return -1;
        Micros left = deadline - clock_.timeMicros();
        if (left < 0) left = 0;
        return AddMicros(clock_.realMicros(), RoundMicros(static_cast<double>(left) / scale));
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
                // Frame and condition waits have no deadline; they need frames to keep coming.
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
