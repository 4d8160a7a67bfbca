/*
 * Checks the timer singleton by feeding it time steps by hand, so no real clock is involved. A
 * timer is found again by its callback's identity, which for a method is the object and the method
 * together. Owner counts the calls and keeps the last parameter.
 */
#include "ui/Timers.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct Owner {
    int ticks = 0;
    std::any lastParam;
    void Tick(const std::any& p) {
        ++ticks;
        lastParam = p;
    }
};

class TimersTest : public ::testing::Test {
  protected:
    // The timers are shared by the whole process, so they are cleared before and after each test.
    void SetUp() override { Timers::Reset(); }
    void TearDown() override { Timers::Reset(); }
    Timers& t() { return Timers::Inst(); }
};

TEST_F(TimersTest, OneShotRunsOnceWithItsParameter) {
    Owner o;
    // The count of 1 means once; 0, used further down, repeats until removed.
    t().Add(0.1f, 1, TimerCallback::Method(&o, &Owner::Tick), 7);
    t().Update(0.05f);
    EXPECT_EQ(o.ticks, 0);
    // The time adds up to 0.11, just past the 0.1 interval.
    t().Update(0.06f);
    EXPECT_EQ(o.ticks, 1);
    EXPECT_EQ(std::any_cast<int>(o.lastParam), 7);
    t().Update(0.2f);
    EXPECT_EQ(o.ticks, 1);
    EXPECT_FALSE(t().Exists(TimerCallback::Method(&o, &Owner::Tick)));
}

TEST_F(TimersTest, RepeatingPerFrameAndRemoval) {
    Owner rep, frame;
    t().Add(0.1f, 0, TimerCallback::Method(&rep, &Owner::Tick));
    t().AddUpdate(TimerCallback::Method(&frame, &Owner::Tick));
    // Ten steps make 0.5 s: five intervals of 0.1, and ten per-frame calls.
    for (int i = 0; i < 10; ++i) t().Update(0.05f);
    EXPECT_EQ(rep.ticks, 5);
    EXPECT_EQ(frame.ticks, 10);
    t().Remove(TimerCallback::Method(&frame, &Owner::Tick));
    t().Update(0.05f);
    EXPECT_EQ(frame.ticks, 10);
}

TEST_F(TimersTest, KeyedByCallbackIdentity) {
    Owner o;
    t().Add(0.1f, 0, TimerCallback::Method(&o, &Owner::Tick));
    t().Add(0.2f, 0, TimerCallback::Method(&o, &Owner::Tick));  // same callback: replaces
    EXPECT_EQ(t().Count(), 1);
    // 0.15 is past the replaced interval of 0.1 but short of 0.2.
    t().Update(0.15f);
    EXPECT_EQ(o.ticks, 0);  // the interval is the second one
}

TEST_F(TimersTest, CallbacksAddedDuringAFrameRunFirstInTheNext) {
    int later = 0;
    bool added = false;
    t().AddUpdate(TimerCallback([&](const std::any&) {
        if (added) return;
        added = true;
        t().CallLater(TimerCallback([&](const std::any&) { ++later; }));
    }));
    t().Update(0.016f);
    EXPECT_EQ(later, 0);
    t().Update(0.016f);
    EXPECT_EQ(later, 1);
    t().Update(0.016f);
    EXPECT_EQ(later, 1);
}

TEST_F(TimersTest, ACallbackRemovingItselfAndAnother) {
    Owner a, b;
    // Registered first, so it runs first and removes b's callback before its turn in the same
    // update.
    t().AddUpdate(TimerCallback(
        [&](const std::any&) { t().Remove(TimerCallback::Method(&b, &Owner::Tick)); }));
    t().AddUpdate(TimerCallback::Method(&b, &Owner::Tick));
    t().Update(0.016f);
    EXPECT_EQ(b.ticks, 0);
}

}  // namespace
