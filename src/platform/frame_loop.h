// The frame loop's time and waiting: the game clock, FrameTasks (C++20 coroutines that wait on
// game time, real time, a frame or a condition) and delayed calls of a controller's operation.
//
// Time is kept in whole microseconds so that a fixed frame time gives exactly the same frames on
// every run, and a 0.6 s wait resumes on the first frame at or past 0.6 s without rounding doubts.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/std_compat.h"

namespace vx {

class Controller;
struct Operation;

using Micros = std::int64_t;

// Seconds to the clock's microseconds, rounded to the nearest; values beyond the clock's range
// saturate at its ends and NaN reads as 0, so no wait or delay can overflow the clock.
Micros ToMicros(double seconds);
// a + b, saturating at the ends of the clock's range: a deadline far in the future stays there.
Micros AddMicros(Micros a, Micros b);
inline double ToSeconds(Micros us) {
    return static_cast<double>(us) / 1e6;
}

class GameClock {
  public:
    // Starts a frame that lasted `realDelta` of real time. Read once per frame.
    void Advance(Micros realDelta);

    float time() const { return static_cast<float>(ToSeconds(time_)); }
    float deltaTime() const { return static_cast<float>(ToSeconds(delta_)); }
    float realtimeSinceStartup() const { return static_cast<float>(ToSeconds(real_)); }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::uint64_t frameCount() const { return frame_; }

    Micros timeMicros() const { return time_; }
    Micros realMicros() const { return real_; }

  private:
    Micros time_ = 0, delta_ = 0, real_ = 0;
    float timeScale_ = 1;
    std::uint64_t frame_ = 0;
};

// What a suspended FrameTask waits for.
struct Wait {
    enum class Kind { None, GameTime, RealTime, Frame, Until, While };
    Kind kind = Kind::None;
    Micros deadline = 0;
    std::uint64_t afterFrame = 0;
    std::function<bool()> condition;
};

class FrameTask {
  public:
    struct promise_type {
        // The location's default is where the compiler makes the promise: inside the function
        // that makes the task, whose name the list of running tasks shows.
#if defined(__cpp_lib_source_location)
        promise_type(std::source_location made = std::source_location::current())
            : function(made.function_name()) {}
#else
        // Without std::source_location (clang 14, which builds the fuzz targets) the compiler's
        // builtin names the same function.
        promise_type(const char* made = __builtin_FUNCTION()) : function(made) {}
#endif
        Wait wait;
        // The clock of the scheduler that runs the task, given when it starts; its waits read
        // it, so a task keeps the clock it was started with.
        const GameClock* clock = nullptr;
        const char* function;
        FrameTask get_return_object() {
            return FrameTask(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept {
            return {};
        }
        coro::suspend_always final_suspend() noexcept {
            return {};
        }
        void return_void() {}
        void unhandled_exception() {
            throw;
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    FrameTask() = default;
    explicit FrameTask(Handle h) : handle_(h) {}
    FrameTask(FrameTask&& o) noexcept : handle_(o.handle_) {
        o.handle_ = nullptr;
    }
    FrameTask& operator=(FrameTask&& o) noexcept;
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    Handle handle_ = nullptr;
};

class Scheduler;

// What a running task and the handles to it share.
struct TaskState {
    std::string name;  // "Class.Function": the host's class and the function that made the task
    bool done = false;
    Scheduler* scheduler = nullptr;  // the one that runs it; null once it has ended
};

// A started task, as StartCoroutine hands it back: it can be stopped and asked whether it has
// ended. Copies refer to the same task; an empty handle refers to none and counts as done.
class TaskHandle {
  public:
    TaskHandle() = default;
    // Ends the task where it waits: it never resumes, and its locals are destroyed. A task that
    // stops itself ends when its current step returns. Nothing happens once it is done.
    void Stop();
    // True once the task has run to its end, been stopped, or gone with its host.
    bool done() const { return !state_ || state_->done; }
    // "Class.Function"; empty for an empty handle.
    std::string name() const { return state_ ? state_->name : std::string(); }

  private:
    friend class Scheduler;
    explicit TaskHandle(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}
    std::shared_ptr<TaskState> state_;
};

// Awaitables. Each registers its condition in the task's promise; the scheduler resumes the task
// on a later frame once the condition holds.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};

// Runs the FrameTasks and delayed calls of every controller, against one clock.
class Scheduler {
  public:
    explicit Scheduler(const GameClock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the task's first step at once, then keeps it until it ends, is stopped or its host
    // goes. `hostClass` names the host in the task's name.
    TaskHandle Start(Controller* host, FrameTask task, const char* hostClass = "");
    // Ends the task of `state` (TaskHandle::Stop).
    void Stop(TaskState& state);
    // Calls `op` on `host` once `delay` seconds of game time have passed.
    void Invoke(Controller* host, const Operation* op, float delay);
    // Drops every task and delayed call of the host; none of them runs again.
    void DropHost(Controller* host);

    // One frame's pass: resume the tasks whose wait is over, then run the delayed calls due.
    void RunFrame();

    const GameClock& clock() const { return clock_; }
    std::size_t taskCount() const;
    // The names of the tasks still running ("GameManager.ComputerTurn"), in the order they
    // were started.
    std::vector<std::string> RunningTaskNames() const;
    std::size_t delayedCallCount() const { return calls_.size(); }
    // The earliest game-time or real-time deadline still pending, for a backend that sleeps
    // until then; -1 when nothing waits on time. `anyFrameWait` tells of per-frame waits.
    Micros NextRealDeadline(bool& anyFrameWait) const;

  private:
    struct Entry {
        Controller* host;
        FrameTask::Handle handle;
        bool alive;
        std::shared_ptr<TaskState> state;
    };
    struct Call {
        Controller* host;
        const Operation* op;
        Micros due;
        std::uint64_t seq;
    };
    bool Ready(const Wait& w) const;
    void Sweep();
    // Marks the entry ended; its frame is destroyed now unless its step is running.
    void End(Entry& e);

    const GameClock& clock_;
    std::list<Entry> tasks_;
    std::list<Call> calls_;
    std::uint64_t seq_ = 0;
    int passDepth_ = 0;
    // The task whose step is running, which must not be destroyed under its own feet.
    FrameTask::Handle running_ = nullptr;
};

}  // namespace vx
