// Numbers at and past their limits: strict reading of typed numbers, and the clock's conversion
// of seconds to whole microseconds, which saturates instead of wrapping whatever a wait asks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/controller.h"
#include "platform/number_text.h"
#include "platform/operations.h"
#include "platform/runtime.h"

namespace vx {
namespace {

constexpr Micros kMax = std::numeric_limits<Micros>::max();
constexpr Micros kMin = std::numeric_limits<Micros>::min();

TEST(NumberText, OnlyPlainDecimalsAreRead) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"7", true, 7},      {"0.5", true, 0.5},      {".5", true, 0.5},      {"5.", true, 5},
        {"2e3", true, 2000}, {"1.5E-2", true, 0.015}, {"1e+2", true, 100},    {"0", true, 0},
        {"", false, 0},      {"1e", false, 0},        {"1e+", false, 0},      {"0x10", false, 0},
        {"inf", false, 0},   {"nan", false, 0},       {"infinity", false, 0}, {"-1", false, 0},
        {"+1", false, 0},    {"1 ", false, 0},        {" 1", false, 0},       {"1.2.3", false, 0},
        {"5s", false, 0},    {".", false, 0},         {"e5", false, 0},       {"1e400", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(ParseDecimal(c.text, v), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(NumberText, WholeNumbersAreDigitsThatFit) {
    long long v = -1;
    EXPECT_TRUE(ParseWhole("5184000", v));
    EXPECT_EQ(v, 5184000);
    for (const char* bad : {"", "-1", "+3", "0x10", "1e3", "12 ", "99999999999999999999", "3.0"})
        EXPECT_FALSE(ParseWhole(bad, v)) << bad;
}

TEST(ClockConversion, SecondsSaturateAtTheClocksEnds) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, Micros> cases[] = {
        {0.6, 600000},  {0.0000015, 2}, {-0.25, -250000}, {86400, 86400000000}, {1e13, kMax},
        {3.4e38, kMax}, {inf, kMax},    {-1e300, kMin},   {-inf, kMin},         {std::nan(""), 0},
    };
    for (const auto& [seconds, micros] : cases) EXPECT_EQ(ToMicros(seconds), micros) << seconds;
    // Just inside the range: held (to a double's precision), not saturated and not wrapped.
    const Micros nearEnd = ToMicros(9223372036854.7);
    EXPECT_GT(nearEnd, 9223372036854600000);
    EXPECT_LT(nearEnd, kMax);
}

TEST(ClockConversion, SumsSaturateInsteadOfWrapping) {
    EXPECT_EQ(AddMicros(3, 4), 7);
    EXPECT_EQ(AddMicros(kMax - 1, 5), kMax);
    EXPECT_EQ(AddMicros(kMax, kMax), kMax);
    EXPECT_EQ(AddMicros(kMin + 1, -5), kMin);
    EXPECT_EQ(AddMicros(kMax, -1), kMax - 1);
}

class Host : public Controller {
  public:
    static constexpr const char* kClassName = "Host";
    const char* className() const override { return kClassName; }
    int pings = 0;
    void Ping() { ++pings; }
};

FrameTask WaitThenCount(float seconds, bool realtime, int* resumed) {
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    ++*resumed;
}

class HugeWaits : public ::testing::Test {
  protected:
    HugeWaits() : rt(1) {
        SetRuntime(&rt);
        ops.Add<Host>("Ping", &Host::Ping);
        rt.operations = &ops;
    }
    ~HugeWaits() override {
        host.reset();
        SetRuntime(nullptr);
    }
    void Frames(int n, Micros each = 16667) {
        for (int i = 0; i < n; ++i) {
            rt.clock.Advance(each);
            rt.scheduler.RunFrame();
        }
    }
    Runtime rt;
    OperationRegistry ops;
    std::unique_ptr<Host> host = std::make_unique<Host>();
};

// A wait longer than the clock can count lies beyond every frame; it must not wrap into the past
// and fire at once.
TEST_F(HugeWaits, AWaitBeyondTheClockNeverComesDue) {
    Frames(60);
    int resumed = 0;
    const float huge = std::numeric_limits<float>::max();
    host->StartCoroutine(WaitThenCount(huge, false, &resumed));
    host->StartCoroutine(WaitThenCount(huge, true, &resumed));
    host->StartCoroutine(WaitThenCount(std::numeric_limits<float>::infinity(), false, &resumed));
    host->Invoke("Ping", huge);
    Frames(120);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(host->pings, 0);
    // Short waits started afterwards still work.
    host->StartCoroutine(WaitThenCount(0.1f, false, &resumed));
    host->Invoke("Ping", 0.1f);
    Frames(10);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(host->pings, 1);
}

// A huge time scale makes each frame's game time saturate: the clock never runs backwards, so a
// computer move waiting on it still comes.
TEST_F(HugeWaits, AHugeTimeScaleNeverTurnsTheClockBack) {
    int resumed = 0;
    host->StartCoroutine(WaitThenCount(0.6f, false, &resumed));
    rt.clock.SetTimeScale(std::numeric_limits<float>::max());
    Micros before = rt.clock.timeMicros();
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        EXPECT_GE(rt.clock.timeMicros(), before) << "frame " << i;
        before = rt.clock.timeMicros();
    }
    EXPECT_EQ(resumed, 1);
}

// A backend sleeping until the next deadline must get a time in the future, also when a tiny
// time scale stretches a game-time wait beyond the clock's range.
TEST_F(HugeWaits, TheNextDeadlineUnderATinyTimeScaleLiesAhead) {
    int resumed = 0;
    host->StartCoroutine(WaitThenCount(10.0f, false, &resumed));
    rt.clock.SetTimeScale(1e-30f);
    Frames(1);
    bool anyFrameWait = true;
    const Micros wake = rt.scheduler.NextRealDeadline(anyFrameWait);
    EXPECT_FALSE(anyFrameWait);
    EXPECT_GT(wake, rt.clock.realMicros());
}

}  // namespace
}  // namespace vx
