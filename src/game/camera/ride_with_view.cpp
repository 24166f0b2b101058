#include "game/camera/ride_with_view.h"

#include "game/services/pointer_rays.h"
#include "platform/camera.h"
#include "platform/tween.h"

namespace salon {
namespace {

constexpr float kArrived = 1e-4f;  // world units and quaternion distance

}  // namespace

void RideWithView::OnEnable() {
  rest_position_ = transform().position();
  rest_rotation_ = transform().rotation();
  riding_ = true;
}

void RideWithView::Update() {
  if (!riding_) return;
  const Camera* camera = Camera::main();
  const CameraRig* rig = view.get();
  // The player's first stroke belongs to the tool's own behaviour, wherever it is then.
  if (!camera || !rig || pointer::stroke_pressed() || pointer::stroke_held()) {
    riding_ = false;
    return;
  }
  const CameraPose goal = rig->pose();
  const Transform& eye = camera->transform();
  const bool arrived = glm::distance(eye.position(), goal.position) < kArrived &&
                       1.0f - std::abs(glm::dot(eye.rotation(), goal.rotation)) < kArrived;
  // Its own homing tweens would pull it back to the rest place out of sight.
  tween::kill(game_object());
  if (arrived) {
    transform().set_position_and_rotation(rest_position_, rest_rotation_);
    riding_ = false;
    return;
  }
  const glm::quat turn = eye.rotation() * glm::inverse(goal.rotation);
  transform().set_position_and_rotation(eye.position() + turn * (rest_position_ - goal.position),
                                        turn * rest_rotation_);
}

}  // namespace salon
