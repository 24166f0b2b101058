// A window's frame starts on a clock that is given, so the deadlines and the waits are checked
// to the nanosecond without sleeping.

#include "app/frame_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace salon::app {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Span = FrameSchedule::Span;
using Time = FrameSchedule::Time;

const Span kPeriod = std::chrono::duration_cast<Span>(std::chrono::duration<double>(1.0 / 60.0));
const Time kOrigin = Time{} + std::chrono::hours(1);

// Time passes only when asked: each reading of the clock costs `read_cost` (a precise wait
// spins on it), and each sleep wakes `late` after the time it asked for.
struct FakeWaiter : FrameSchedule::Waiter {
  Time clock = kOrigin;
  Span read_cost = microseconds(1);
  Span late{};
  std::vector<Time> sleeps;  // the wake times asked for
  Time now() override {
    const Time t = clock;
    clock += read_cost;
    return t;
  }
  void sleep_until(Time wake) override {
    sleeps.push_back(wake);
    clock = std::max(clock, wake + late);
  }
};

TEST(FrameSchedule, StartsStayOnTheGridWhateverTheWorkTakes) {
  FrameSchedule schedule;
  EXPECT_EQ(schedule.next_start(kOrigin, kPeriod), kOrigin) << "the first frame waits for nothing";
  // Frames asked for early, and late by less than a period, keep their deadlines: a late wake
  // or a long frame does not move the ones after it.
  struct Case {
    Span asked_after_deadline;
  };
  const Case cases[] = {{-milliseconds(10)},         {-microseconds(1)}, {Span::zero()},
                        {microseconds(150)},         {milliseconds(9)},  {-milliseconds(16)},
                        {kPeriod - microseconds(1)}, {kPeriod}};
  Time deadline = kOrigin;
  for (const Case& c : cases) {
    deadline += kPeriod;
    EXPECT_EQ(schedule.next_start(deadline + c.asked_after_deadline, kPeriod), deadline)
        << "asked " << std::chrono::duration<double, std::micro>(c.asked_after_deadline).count()
        << " us after the deadline";
  }
}

TEST(FrameSchedule, StartsAgainFromNowAfterAMissedPeriodARestartOrANewRate) {
  const Span background = milliseconds(100);
  struct Case {
    const char* what;
    Span asked_after_deadline;
    bool restart;
    Span period;
  };
  const Case cases[] = {
      {"more than a period late", kPeriod + microseconds(1), false, kPeriod},
      {"many periods late", 10 * kPeriod, false, kPeriod},
      {"restarted, on time", Span::zero(), true, kPeriod},
      {"restarted, early", -milliseconds(5), true, kPeriod},
      {"the rate changed", -milliseconds(5), false, background},
  };
  for (const Case& c : cases) {
    FrameSchedule schedule;
    (void)schedule.next_start(kOrigin, kPeriod);
    if (c.restart) schedule.restart();
    const Time asked = kOrigin + kPeriod + c.asked_after_deadline;
    EXPECT_EQ(schedule.next_start(asked, c.period), asked) << c.what;
    // The grid goes on from the new start.
    EXPECT_EQ(schedule.next_start(asked + milliseconds(1), c.period), asked + c.period) << c.what;
  }
}

TEST(FrameSchedule, AWaitEndsAtTheDeadlineNotAfterIt) {
  struct Case {
    const char* what;
    Span lead;  // how long before the start the wait begins
    Span late;  // how late each sleep wakes
    bool sleeps;
  };
  const Case cases[] = {
      {"a sleep that wakes on time", milliseconds(10), Span::zero(), true},
      {"a sleep that wakes within the margin", milliseconds(10), microseconds(600), true},
      {"less than the margin to go: no sleep", microseconds(300), Span::zero(), false},
  };
  for (const Case& c : cases) {
    FrameSchedule schedule;
    FakeWaiter waiter;
    waiter.late = c.late;
    const Time start = waiter.clock + c.lead;
    const Time ended = schedule.wait_for(start, waiter);
    EXPECT_GE(ended, start) << c.what;
    EXPECT_LE(ended - start, waiter.read_cost) << c.what;
    ASSERT_EQ(waiter.sleeps.size(), c.sleeps ? 1u : 0u) << c.what;
    if (c.sleeps) {
      EXPECT_EQ(waiter.sleeps[0], start - milliseconds(1)) << c.what;
    }
  }
}

TEST(FrameSchedule, AWaitForAStartAlreadyPastReturnsAtOnce) {
  FrameSchedule schedule;
  FakeWaiter waiter;
  const Time start = waiter.clock - milliseconds(3);
  EXPECT_EQ(schedule.wait_for(start, waiter), kOrigin);
  EXPECT_TRUE(waiter.sleeps.empty());
}

TEST(FrameSchedule, TheMarginFollowsLateWakesAndShrinksBackSlowly) {
  FrameSchedule schedule;
  const Span initial = schedule.wake_margin();
  schedule.slept(kOrigin, kOrigin + microseconds(1500));
  EXPECT_EQ(schedule.wake_margin(), microseconds(1600)) << "the late wake, padded";
  schedule.slept(kOrigin, kOrigin + milliseconds(40));
  EXPECT_EQ(schedule.wake_margin(), FrameSchedule::kMaxMargin) << "a wait never spins for long";
  // On-time wakes bring it down bit by bit, never under the smallest margin.
  schedule.slept(kOrigin, kOrigin);
  const Span after_one = schedule.wake_margin();
  EXPECT_LT(after_one, FrameSchedule::kMaxMargin);
  EXPECT_GT(after_one, initial);
  for (int i = 0; i < 10000; ++i) schedule.slept(kOrigin, kOrigin - microseconds(5));
  EXPECT_EQ(schedule.wake_margin(), FrameSchedule::kMinMargin);

  // A waiter whose sleeps wake later than the margin: the first wait is late, the next ones
  // sleep shorter and end on time.
  FrameSchedule learning;
  FakeWaiter waiter;
  waiter.late = microseconds(1300);
  Time start = waiter.clock + milliseconds(10);
  EXPECT_GT(learning.wait_for(start, waiter) - start, microseconds(250));
  for (int frame = 0; frame < 3; ++frame) {
    start += kPeriod;
    const Time ended = learning.wait_for(start, waiter);
    EXPECT_GE(ended, start) << "frame " << frame;
    EXPECT_LE(ended - start, waiter.read_cost) << "frame " << frame;
  }
}

}  // namespace
}  // namespace salon::app
