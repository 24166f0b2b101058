/*
 * Turns raw frame lengths into game time, and game time into whole physics steps. begin_frame
 * clamps the length and copies the holds, then feeds either the held total or the clock and the
 * backlog that take_physics_steps drains.
 */
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

namespace salon::engine {

void Clock::begin_frame(double dt_seconds) {
  const double dt = frame_ == 0 ? 0.0 : std::clamp(dt_seconds, 0.0, double{kMaxFrameStep});
  ++frame_;
  frame_length_ = static_cast<float>(dt);
  frame_holds_ = holds_;
  if (held()) {
    held_seconds_ += dt;
    delta_ = 0.0f;
    return;
  }
  seconds_ += dt;
  delta_ = static_cast<float>(dt);
  physics_backlog_ += dt;
}

void Clock::set_held(Hold by, bool held) {
  const auto bit = static_cast<unsigned>(by);
  holds_ = held ? (holds_ | bit) : (holds_ & ~bit);
}

int Clock::take_physics_steps() {
  constexpr int kMaxSteps = 5;
  // A hair of slack so that 1/60 s frames give exactly five steps in six frames.
  constexpr double kSlack = 1e-9;
  int steps = 0;
  while (physics_backlog_ + kSlack >= kPhysicsStep && steps < kMaxSteps) {
    physics_backlog_ -= kPhysicsStep;
    ++steps;
  }
  // A 0.25 s frame holds twelve whole steps: five run, and fmod drops the other seven but keeps
  // the last 0.01 s.
  if (physics_backlog_ + kSlack >= kPhysicsStep)
    physics_backlog_ = std::fmod(physics_backlog_, double{kPhysicsStep});
  if (physics_backlog_ < 0.0) physics_backlog_ = 0.0;
  return steps;
}

}  // namespace salon::engine
