/*
 * Converts the pointer's screen position into rays and world points, looking up the main camera on
 * every call so that a camera switch takes effect at once.
 */
#include "game/bathing/pointer_local.h"

#include "platform/camera.h"
#include "platform/input.h"

namespace salon::bathing {

std::optional<RaycastHit> RaisedPointerRay(std::uint32_t mask) {
  const Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  const glm::vec2 at = input::pointer_position() + glm::vec2(0.0f, kRaisedRayLift);
  return physics::raycast(camera->screen_point_to_ray(at, input::screen_size()), kRaisedRayReach,
                          mask);
}

bool PointerGrabs(const GameObject& tool) {
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const auto hit = physics::raycast(
      camera->screen_point_to_ray(input::pointer_position(), input::screen_size()), kGrabReach);
  // Compares the nearest hit by identity, so another object in front of the tool blocks the grab.
  return hit && hit->object.get() == &tool;
}

glm::vec3 PointerWorldPoint(float z) {
  const Camera* camera = Camera::main();
  // A missing camera is a scene error here, as no point could stand for "none"; the two casts
  // above report a miss instead.
  SALON_ASSERT(camera, "the drag tools need a camera marked main in the scene");
  return camera->screen_to_world(input::pointer_position(), z, input::screen_size());
}

}  // namespace salon::bathing
