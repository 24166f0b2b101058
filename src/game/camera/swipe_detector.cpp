/*
 * Both turn calls change rot by sens and then tween the pet to that absolute heading, so quick
 * repeated calls add up even while the pet still lags behind.
 */
#include "game/camera/swipe_detector.h"

#include "game/services/named_operations.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kTurnSeconds = 1.0f;
constexpr float kFullTurn = 360.0f;

}  // namespace

void SwipeDetector::Start() { rot = Dog->transform().euler_angles().y; }

// With rot at 358 and sens 5, a right turn tweens to 363; the next physics step sets rot to 0
// without starting a tween.
void SwipeDetector::FixedUpdate() {
  // Back to 0, not 360 less: an overshoot past a full turn is dropped.
  if (rot >= kFullTurn || rot <= -kFullTurn) rot = 0.0f;
}

void SwipeDetector::turn_to_heading() { tween::rotate_to(*Dog, {0.0f, rot, 0.0f}, kTurnSeconds); }

void SwipeDetector::TurnLeft() {
  rot -= sens;
  turn_to_heading();
}

void SwipeDetector::TurnRight() {
  rot += sens;
  turn_to_heading();
}

bool SwipeDetector::invoke(std::string_view operation, const OperationArg&) {
  static constexpr NamedOperation<SwipeDetector> kOperations[] = {
      {"TurnLeft", &SwipeDetector::TurnLeft},
      {"TurnRight", &SwipeDetector::TurnRight},
  };
  return call_named(*this, operation, kOperations);
}

}  // namespace salon
