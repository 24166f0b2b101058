#include "app/frame_schedule.h"

#include <algorithm>
#include <thread>

namespace salon::app {
namespace {
// Each on-time sleep lets the margin shrink by this much, so one late wake under load keeps
// the sleeps short for a few seconds, not for the rest of the run.
constexpr FrameSchedule::Span kMarginShrink = std::chrono::microseconds(2);
}  // namespace

FrameSchedule::Time FrameSchedule::next_start(Time now, Span period) {
  if (!started_ || period != period_) {
    started_ = true;
    period_ = period;
    deadline_ = now;
    return deadline_;
  }
  deadline_ += period;
  // A frame more than a period late lost its slot: catching up would run the next frames
  // back to back, so the grid starts again here.
  if (now - deadline_ > period) deadline_ = now;
  return deadline_;
}

FrameSchedule::Time FrameSchedule::wait_for(Time start, Waiter& waiter) {
  Time now = waiter.now();
  if (now >= start) return now;
  if (start - now > margin_) {
    const Time wake = start - margin_;
    waiter.sleep_until(wake);
    now = waiter.now();
    slept(wake, now);
  }
  // The last stretch: sleeps wake too coarsely for it.
  while (now < start) {
    std::this_thread::yield();
    now = waiter.now();
  }
  return now;
}

void FrameSchedule::slept(Time asked, Time woke) {
  const Span late = std::max(woke - asked, Span::zero());
  margin_ =
      std::clamp(std::max(late + kMarginPad, margin_ - kMarginShrink), kMinMargin, kMaxMargin);
}

}  // namespace salon::app
