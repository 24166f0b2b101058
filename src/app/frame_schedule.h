#pragma once
// When a window's frames start: on a fixed grid of deadlines one period apart, so a sleep that
// wakes a little late does not push every later frame back by as much. The clock is given, so
// the arithmetic can be checked without waiting.

#include <chrono>

namespace salon::app {

class FrameSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  using Time = Clock::time_point;
  using Span = Clock::duration;

  // What waits for a frame's start: the current time, and a sleep that may wake late.
  class Waiter {
   public:
    virtual ~Waiter() = default;
    [[nodiscard]] virtual Time now() = 0;
    virtual void sleep_until(Time wake) = 0;
  };

  // A sleep never ends closer to the deadline than this, nor further than the largest margin.
  static constexpr Span kMinMargin = std::chrono::microseconds(200);
  static constexpr Span kMaxMargin = std::chrono::milliseconds(2);
  // Added to the latest late wake, as room for the next one to be a little later still.
  static constexpr Span kMarginPad = std::chrono::microseconds(100);

  // The start of the frame asked for at `now`, frames `period` apart: the deadline after the
  // last one, or `now` itself on the first frame, after restart(), when the period changed, or
  // when the frame is more than a period late (the grid then starts again from `now`). A start
  // before `now` means the frame is late and starts at once.
  [[nodiscard]] Time next_start(Time now, Span period);
  // The time away (the background, a pause of the process) belongs to no frame.
  void restart() { started_ = false; }

  // Sleeps until shortly before `start`, then waits the rest precisely; returns the time the
  // wait ended (never before `start`, `now` when that is later).
  Time wait_for(Time start, Waiter& waiter);
  // How long before a deadline the sleep aims to wake: the latest late wake seen, padded,
  // shrinking slowly again while sleeps wake on time.
  [[nodiscard]] Span wake_margin() const { return margin_; }
  // Learns from a sleep that asked to wake at `asked` and woke at `woke`.
  void slept(Time asked, Time woke);

 private:
  bool started_ = false;
  Time deadline_{};
  Span period_{};
  Span margin_ = std::chrono::milliseconds(1);
};

}  // namespace salon::app
