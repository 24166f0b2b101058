#pragma once
// The queue behind platform/preparation.h: steps run in order, each until it says it is done.

#include <array>
#include <deque>
#include <functional>
#include <limits>

#include "platform/preparation.h"

namespace salon::engine {

class Preparation {
 public:
  // Milliseconds on a monotonic clock (the wall clock; tests give their own).
  using Clock = std::function<double()>;
  // A call is the unit the queue cannot cut, and the dearest of this many recent calls is what
  // a frame of play must have room for before it starts one. Calls shorter than a slice do not
  // count, so the many small slices of a sliced step never hide a dear step ahead of them.
  static constexpr std::size_t kRecentCalls = 32;
  static constexpr double kSliceMs = 0.5;
  // Of the room asked for, the share the next frame asks for after one that found none.
  static constexpr double kLessPerFrameWithoutRoom = 0.995;
  // Frames of play that found no room before the queue runs one call all the same, so a
  // machine too slow for any room still gets its next level made before it is needed.
  static constexpr int kMostFramesWithoutRoom = 600;

  Preparation();
  explicit Preparation(Clock clock) : clock_(std::move(clock)) {}

  void add(prepare::Step step) { steps_.push_back(std::move(step)); }
  // Calls steps until budget_ms of wall time has passed (at least one call), `max_calls`
  // calls were made, or none is left. True once none is left.
  bool run(double budget_ms = std::numeric_limits<double>::infinity(),
           std::size_t max_calls = std::numeric_limits<std::size_t>::max());
  // A frame of play's share: calls for about budget_ms, but each only while `room_ms` (what is
  // left of the frame, counted from now) still holds the dearest recent call (a little less
  // for each frame in a row that found no room). A call is never
  // cut off, so one that might run past the frame's end waits for a frame with more room.
  // True once none is left.
  bool run_in_room(double budget_ms, double room_ms);
  // The longest of the recent calls of a slice or more (0 before any).
  [[nodiscard]] double dearest_recent_call_ms() const;

  // A headless frame's share, counted in calls rather than time so the frame a preparation
  // ends on does not depend on the machine: far more than a level needs, so it all runs in
  // one frame, yet a step waiting on something never holds a frame for ever.
  static constexpr std::size_t kHeadlessCallsPerFrame = 4096;
  [[nodiscard]] bool pending() const { return !steps_.empty(); }
  [[nodiscard]] std::size_t size() const { return steps_.size(); }
  // Drops what was never run (the engine going away).
  void clear() { steps_.clear(); }

 private:
  // One call of the front step, timed.
  void call_front();

  Clock clock_;
  std::deque<prepare::Step> steps_;
  std::array<double, kRecentCalls> recent_{};  // call lengths, a ring
  std::size_t next_recent_ = 0;
  int frames_without_room_ = 0;
};

}  // namespace salon::engine
