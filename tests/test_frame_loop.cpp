// Frame loop timing: FrameTask waits and delayed calls against a fixed clock, the time scale,
// and tasks that die with their host.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/controller.h"
#include "platform/debug_log.h"
#include "platform/elements.h"
#include "platform/operations.h"
#include "platform/runtime.h"

namespace vx {
namespace {

// A host whose tasks record the frame on which each step ran.
class Host : public Controller {
  public:
    static constexpr const char* kClassName = "Host";
    const char* className() const override { return kClassName; }
    std::vector<std::string> events;
    void Ping() { events.push_back("ping@" + std::to_string(Rt().clock.frameCount())); }
};

class FrameLoopTest : public ::testing::Test {
  protected:
    FrameLoopTest() : rt(1) {
        SetRuntime(&rt);
        ops.Add<Host>("Ping", &Host::Ping);
        rt.operations = &ops;
    }
    ~FrameLoopTest() override {
        host.reset();
        SetRuntime(nullptr);
    }
    // One frame of `seconds` real time, then the scheduler's pass.
    void Frame(double seconds) {
        rt.clock.Advance(ToMicros(seconds));
        rt.scheduler.RunFrame();
    }
    std::uint64_t frame() const { return rt.clock.frameCount(); }

    Runtime rt;
    OperationRegistry ops;
    std::unique_ptr<Host> host = std::make_unique<Host>();
};

FrameTask Record(Host* h, std::vector<std::uint64_t>* at, float seconds, bool realtime) {
    at->push_back(Rt().clock.frameCount());
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    at->push_back(Rt().clock.frameCount());
    (void)h;
}

struct WaitCase {
    const char* name;
    double frameTime;
    float wait;
    std::uint64_t resumeFrame;  // the first frame at or past the wait
};
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << "wait " << c.wait << " s at " << c.frameTime << " s a frame: resumes on frame "
        << c.resumeFrame;
}

class WaitTiming : public FrameLoopTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTiming, ResumesOnTheFirstFrameAtOrPastTheWait) {
    const WaitCase& c = GetParam();
    std::vector<std::uint64_t> at;
    host->StartCoroutine(Record(host.get(), &at, c.wait, false));
    ASSERT_EQ(at.size(), 1u) << "the first step runs at once";
    EXPECT_EQ(at[0], 0u);
    for (int i = 0; i < 200 && at.size() < 2; ++i) Frame(c.frameTime);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1], c.resumeFrame);
}

INSTANTIATE_TEST_SUITE_P(Frames, WaitTiming,
                         ::testing::Values(WaitCase{"tenths", 0.1, 0.6f, 6},
                                           WaitCase{"sixtieths", 1.0 / 60, 0.6f, 36},
                                           WaitCase{"driverDefault", 0.0166667, 0.6f, 36},
                                           WaitCase{"notAMultiple", 0.25, 0.6f, 3},
                                           WaitCase{"zeroWait", 0.1, 0.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
    std::vector<std::uint64_t> game, real;
    host->StartCoroutine(Record(host.get(), &game, 0.5f, false));
    host->StartCoroutine(Record(host.get(), &real, 0.5f, true));
    rt.clock.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) Frame(0.1);
    EXPECT_EQ(game.size(), 1u) << "game time stands still";
    ASSERT_EQ(real.size(), 2u) << "real time goes on";
    EXPECT_EQ(real[1], 5u);
    rt.clock.SetTimeScale(1);
    for (int i = 0; i < 5; ++i) Frame(0.1);
    ASSERT_EQ(game.size(), 2u);
    EXPECT_EQ(game[1], 15u);
}

TEST_F(FrameLoopTest, HalfTimeScaleDoublesTheFrames) {
    std::vector<std::uint64_t> at;
    rt.clock.SetTimeScale(0.5f);
    host->StartCoroutine(Record(host.get(), &at, 0.6f, false));
    for (int i = 0; i < 20 && at.size() < 2; ++i) Frame(0.1);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1], 12u);
}

// What a backend sleeps until: the earliest wait, turned from game time into real time at the
// time scale in force. A game-time second lasts two real seconds at scale 0.5 and half a real
// second at scale 2; real-time waits do not scale.
TEST_F(FrameLoopTest, WakeUpTimeFollowsTheTimeScale) {
    struct Case {
        float scale;
        double gameWait, realWait;  // the waits started at real time 0
        double firstFrame;          // one frame of real time, then the deadline is read
        double expected;            // in real seconds since the start
    };
    const Case cases[] = {
        {1.0f, 1.0, 0, 0.2, 1.0},   {0.5f, 1.0, 0, 0.2, 2.0},   {2.0f, 1.0, 0, 0.2, 0.5},
        {0.5f, 1.0, 1.5, 0.2, 1.5}, {2.0f, 3.0, 1.0, 0.2, 1.0}, {2.0f, 0.5, 1.0, 0.1, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " game " + std::to_string(c.gameWait));
        Runtime fresh(1);
        SetRuntime(&fresh);
        {
            Host h;
            std::vector<std::uint64_t> game, real;
            fresh.clock.SetTimeScale(c.scale);
            h.StartCoroutine(Record(&h, &game, static_cast<float>(c.gameWait), false));
            if (c.realWait > 0)
                h.StartCoroutine(Record(&h, &real, static_cast<float>(c.realWait), true));
            fresh.clock.Advance(ToMicros(c.firstFrame));
            fresh.scheduler.RunFrame();
            bool anyFrameWait = true;
            EXPECT_EQ(fresh.scheduler.NextRealDeadline(anyFrameWait), ToMicros(c.expected));
            EXPECT_FALSE(anyFrameWait);
        }
        SetRuntime(&rt);
    }
}

// A delayed call's wake-up scales the same way.
TEST_F(FrameLoopTest, DelayedCallWakeUpFollowsTheTimeScale) {
    for (const auto& [scale, expected] : {std::pair{0.5f, 1.6}, std::pair{2.0f, 0.4}}) {
        Runtime fresh(1);
        fresh.operations = &ops;
        SetRuntime(&fresh);
        {
            Host h;
            fresh.clock.SetTimeScale(scale);
            h.Invoke("Ping", 0.8f);
            bool anyFrameWait = true;
            EXPECT_EQ(fresh.scheduler.NextRealDeadline(anyFrameWait), ToMicros(expected)) << scale;
        }
        SetRuntime(&rt);
    }
}

// Counts its resumptions in a counter that outlives the task.
FrameTask Ticker(int* ticks) {
    for (;;) {
        co_await NextFrame{};
        ++*ticks;
    }
}

TEST_F(FrameLoopTest, DestroyedHostsTasksAndCallsNeverRun) {
    int ticks = 0;
    host->StartCoroutine(Ticker(&ticks));
    host->Invoke("Ping", 0.2f);
    Frame(0.1);
    EXPECT_EQ(ticks, 1);
    host.reset();
    for (int i = 0; i < 5; ++i) Frame(0.1);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(rt.scheduler.taskCount(), 0u);
    EXPECT_EQ(rt.scheduler.delayedCallCount(), 0u);
}

TEST_F(FrameLoopTest, StopAllCoroutinesLeavesOtherHostsAlone) {
    Host other;
    int mine = 0, theirs = 0;
    host->StartCoroutine(Ticker(&mine));
    other.StartCoroutine(Ticker(&theirs));
    host->StopAllCoroutines();
    Frame(0.1);
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 1);
}

TEST_F(FrameLoopTest, DelayedCallsRunOnceInTheOrderTheyFallDue) {
    host->Invoke("Ping", 0.25f);
    host->Invoke("Ping", 0.25f);
    host->Invoke("Ping", 0.1f);
    for (int i = 0; i < 5; ++i) Frame(0.1);
    EXPECT_EQ(host->events, (std::vector<std::string>{"ping@1", "ping@3", "ping@3"}));
}

TEST_F(FrameLoopTest, InvokeOfAnUnknownOperationIsRefused) {
    EXPECT_THROW(host->Invoke("NoSuchOperation", 1.0f), std::logic_error);
}

FrameTask UntilFlag(bool* flag, int* done) {
    co_await WaitUntil{[flag] { return *flag; }};
    ++*done;
    co_await WaitWhile{[flag] { return *flag; }};
    ++*done;
}

TEST_F(FrameLoopTest, WaitUntilAndWhileFollowTheCondition) {
    bool flag = false;
    int done = 0;
    host->StartCoroutine(UntilFlag(&flag, &done));
    Frame(0.1);
    EXPECT_EQ(done, 0);
    flag = true;
    Frame(0.1);
    EXPECT_EQ(done, 1);
    Frame(0.1);
    EXPECT_EQ(done, 1);
    flag = false;
    Frame(0.1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(rt.scheduler.taskCount(), 0u) << "a finished task is let go";
}

// A task started from inside another task's step waits for a later frame like any other.
FrameTask Starter(Host* h, int* ticks) {
    co_await NextFrame{};
    h->StartCoroutine(Ticker(ticks));
}

TEST_F(FrameLoopTest, TaskStartedDuringAPassDoesNotResumeInThatPass) {
    int ticks = 0;
    host->StartCoroutine(Starter(host.get(), &ticks));
    Frame(0.1);
    EXPECT_EQ(ticks, 0);
    Frame(0.1);
    EXPECT_EQ(ticks, 1);
}

// Counts the live frames of the tasks that hold one.
struct Alive {
    int* count;
    explicit Alive(int* c) : count(c) { ++*count; }
    ~Alive() { --*count; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
};

FrameTask WaitLong(int* alive, int* resumed) {
    Alive a(alive);
    co_await WaitForSeconds{1.0f};
    ++*resumed;
}

TEST_F(FrameLoopTest, StoppedTaskNeverResumesAndFreesItsFrame) {
    int alive = 0, resumed = 0;
    TaskHandle first = host->StartCoroutine(WaitLong(&alive, &resumed));
    TaskHandle second = host->StartCoroutine(WaitLong(&alive, &resumed));
    EXPECT_FALSE(first.done());
    EXPECT_EQ(alive, 2);
    Frame(0.5);
    first.Stop();
    EXPECT_TRUE(first.done());
    EXPECT_EQ(alive, 1) << "the stopped task's locals are gone at once";
    first.Stop();  // a second stop changes nothing
    for (int i = 0; i < 10; ++i) Frame(0.1);
    EXPECT_EQ(resumed, 1) << "only the other task resumed";
    EXPECT_TRUE(second.done()) << "a task that ran to its end is done";
    EXPECT_EQ(alive, 0);
    second.Stop();
    EXPECT_TRUE(TaskHandle().done()) << "an empty handle refers to no task";
}

FrameTask Instant() {
    co_return;
}

TEST_F(FrameLoopTest, HandleOfATaskThatEndsAtOnceIsDone) {
    TaskHandle h = host->StartCoroutine(Instant());
    EXPECT_TRUE(h.done());
    EXPECT_EQ(h.name(), "Host.Instant");
    EXPECT_EQ(rt.scheduler.taskCount(), 0u);
}

TEST_F(FrameLoopTest, TasksGoneWithTheirHostAreDone) {
    int alive = 0, resumed = 0;
    TaskHandle h = host->StartCoroutine(WaitLong(&alive, &resumed));
    host.reset();
    EXPECT_TRUE(h.done());
    EXPECT_EQ(alive, 0);
    h.Stop();
}

// A task that stops itself ends when its step returns: the rest of the step runs, the next
// never does.
FrameTask StopsItself(TaskHandle* self, int* steps) {
    co_await NextFrame{};
    ++*steps;
    self->Stop();
    ++*steps;
    co_await NextFrame{};
    ++*steps;
}

TEST_F(FrameLoopTest, TaskStoppingItselfEndsAfterItsStep) {
    TaskHandle self;
    int steps = 0;
    self = host->StartCoroutine(StopsItself(&self, &steps));
    Frame(0.1);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(self.done());
    Frame(0.1);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(rt.scheduler.taskCount(), 0u);
}

TEST_F(FrameLoopTest, RunningTasksAreListedByHostAndFunctionInStartOrder) {
    int alive = 0, resumed = 0, ticks = 0;
    TaskHandle wait = host->StartCoroutine(WaitLong(&alive, &resumed));
    host->StartCoroutine(Ticker(&ticks));
    host->StartCoroutine(Instant());
    EXPECT_EQ(wait.name(), "Host.WaitLong");
    EXPECT_EQ(rt.scheduler.RunningTaskNames(),
              (std::vector<std::string>{"Host.WaitLong", "Host.Ticker"}));
    wait.Stop();
    EXPECT_EQ(rt.scheduler.RunningTaskNames(), std::vector<std::string>{"Host.Ticker"});
}

// Each task waits on the clock of the scheduler it was started on, whatever runtime is current
// when it waits or resumes.
FrameTask NextFrameThenWait(float seconds, bool* done) {
    co_await NextFrame{};
    co_await WaitForSeconds{seconds};
    *done = true;
}

TEST_F(FrameLoopTest, TaskKeepsTheClockItWasStartedWith) {
    Runtime other(2);
    other.clock.Advance(ToMicros(100));  // far ahead of this runtime's clock
    bool mine = false, theirs = false;
    host->StartCoroutine(NextFrameThenWait(0.3f, &mine));
    SetRuntime(&other);
    auto elsewhere = std::make_unique<Host>();
    elsewhere->StartCoroutine(NextFrameThenWait(0.3f, &theirs));
    // Each runtime's frames run while the other one is current: this one's of 0.1 s, the
    // other's of 0.05 s. The second waits start on the first frames, so this task ends on
    // its fourth frame (0.1 + 0.3 s) and the other on its seventh (0.05 + 0.3 s).
    int mineEnded = 0, theirsEnded = 0;
    for (int frame = 1; frame <= 8; ++frame) {
        SetRuntime(&other);
        rt.clock.Advance(ToMicros(0.1));
        rt.scheduler.RunFrame();
        if (mine && !mineEnded) mineEnded = frame;
        SetRuntime(&rt);
        other.clock.Advance(ToMicros(0.05));
        other.scheduler.RunFrame();
        if (theirs && !theirsEnded) theirsEnded = frame;
    }
    EXPECT_EQ(mineEnded, 4);
    EXPECT_EQ(theirsEnded, 7);
    SetRuntime(&other);
    elsewhere.reset();
    SetRuntime(&rt);
}

TEST(Elements, VisibleOnlyWhenEveryContainerIsShown) {
    Panel outer("outer"), inner("inner");
    Button button("button");
    inner.AttachTo(&outer);
    button.AttachTo(&inner);
    struct Case {
        bool outer, inner, button, visible;
    };
    const Case cases[] = {{true, true, true, true},
                          {false, true, true, false},
                          {true, false, true, false},
                          {true, true, false, false},
                          {false, false, false, false}};
    for (const Case& c : cases) {
        outer.SetActive(c.outer);
        inner.SetActive(c.inner);
        button.SetActive(c.button);
        EXPECT_EQ(button.visible(), c.visible) << c.outer << c.inner << c.button;
        EXPECT_EQ(button.shown(), c.button) << "the own flag is kept whatever the containers do";
    }
}

TEST(Elements, ReattachingMovesTheElement) {
    Panel a("a"), b("b");
    Label l("l");
    l.AttachTo(&a);
    l.AttachTo(&b);
    EXPECT_TRUE(a.children().empty());
    ASSERT_EQ(b.children().size(), 1u);
    a.SetActive(false);
    EXPECT_TRUE(l.visible());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(DebugLog, TakeNewGivesEachLineOnceAndMemoryStaysBounded) {
    DebugLog log;
    constexpr std::size_t kLimit = 200;
    log.SetMemoryLimit(kLimit);
    for (int i = 0; i < 4; ++i) log.Write("a" + std::to_string(i));
    EXPECT_EQ(log.TakeNew(), (std::vector<std::string>{"a0", "a1", "a2", "a3"}));
    EXPECT_TRUE(log.TakeNew().empty());
    // Nobody reads for a long while: the oldest go, the newest stay, in order.
    for (int i = 0; i < 1000; ++i) {
        log.Write("b" + std::to_string(i));
        ASSERT_LE(log.memoryBytes(), kLimit) << "after line " << i;
    }
    const std::vector<std::string> fresh = log.TakeNew();
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.back(), "b999");
    for (std::size_t i = 1; i < fresh.size(); ++i)
        EXPECT_EQ(std::stoi(fresh[i].substr(1)), std::stoi(fresh[i - 1].substr(1)) + 1);
}

// The bound is in bytes: a few long lines (a message of a megabyte) cannot pile up past it,
// and the newest line is kept whole whatever its size.
TEST(DebugLog, LongLinesStayWithinTheMemoryLimit) {
    DebugLog log;
    const std::string mega(1 << 20, 'm');
    for (int i = 0; i < 20; ++i) {
        log.WriteParts(std::to_string(i), mega);
        ASSERT_LE(log.memoryBytes(), DebugLog::kDefaultMemoryLimit) << "after line " << i;
    }
    const std::vector<std::string> kept = log.TakeNew();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), "19" + mega);
    const std::string huge(DebugLog::kDefaultMemoryLimit + 10, 'h');
    log.Write(huge);
    EXPECT_EQ(log.TakeNew(), std::vector<std::string>{huge});
}

}  // namespace
}  // namespace vx
