/*
 * The slider's value is added as degrees per physics step, unscaled by time, so the step rate
 * affects the turning speed.
 */
#include "game/camera/camera_controller.h"

namespace salon {

void CameraController::Start() { has_track_ = camera && camera->track_body() != nullptr; }

void CameraController::FixedUpdate() {
  const float speed = slider->value;
  if (speed == 0.0f) return;
  glm::vec3 euler = platform->transform().euler_angles();
  euler.y += speed;
  platform->transform().set_euler_angles(euler);
}

}  // namespace salon
