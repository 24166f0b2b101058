/*
 * Turns the pointer into world-space queries through the main camera and moves tools by the
 * answers. aim_tool decides where a tool should go and follow_aim carries it out, so a caller can
 * act on the aim in between or skip the move. The ray and depth queries need a main camera, which
 * main_camera() asserts.
 */
#include "game/services/pointer_rays.h"

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace salon::pointer {
namespace {

constexpr float kGlideSeconds = 0.1f;
constexpr float kHomeSeconds = 1.0f;

const Camera& main_camera() {
  const Camera* camera = Camera::main();
  SALON_ASSERT(camera, "no main camera: mark the level's camera with is_main");
  return *camera;
}

}  // namespace

bool stroke_pressed() { return input::pointer_pressed() && !ui_press_on_control(); }
bool stroke_held() { return input::pointer_held() && !ui_press_on_control(); }

std::optional<RaycastHit> raised_ray_hit(std::uint32_t mask, float reach) {
  // The offset is added in screen space before the ray is built: a pointer at (400, 300) casts
  // through (400, 450).
  const glm::vec2 at = input::pointer_position() + glm::vec2(0.0f, kRaise);
  const Ray ray = main_camera().screen_point_to_ray(at, input::screen_size());
  return physics::raycast(ray, reach, mask);
}

bool grab_test(const GameObject& tool) {
  const Ray ray =
      main_camera().screen_point_to_ray(input::pointer_position(), input::screen_size());
  const auto hit = physics::raycast(ray, kGrabReach);
  return hit && hit->object.get() == &tool;
}

glm::vec3 mouse_world_pos(float depth) {
  return main_camera().screen_to_world(input::pointer_position(), depth, input::screen_size());
}

ToolAim aim_tool(std::uint32_t surface, std::uint32_t free) {
  if (!stroke_held()) return {ToolAim::Home, std::nullopt};
  // Tried before the free layers, so a surface hit wins even where a free collider lies nearer
  // along the ray.
  if (auto hit = raised_ray_hit(surface)) return {ToolAim::Surface, std::move(hit)};
  if (auto hit = raised_ray_hit(free)) return {ToolAim::Free, std::move(hit)};
  // Held but over neither: the kind stays Nowhere and follow_aim starts no new move.
  return {};
}

void follow_aim(GameObject& tool, glm::vec3 home, const ToolAim& aim) {
  switch (aim.kind) {
    case ToolAim::Home:
      tween::move(tool, home, kHomeSeconds);
      break;
    case ToolAim::Surface: {
      tween::move(tool, aim.hit->point, kGlideSeconds);
      Transform& t = tool.transform();
      const glm::quat current = t.rotation();
      // The turn from the tool's up axis to the normal is in world space, so it multiplies the
      // current rotation from the left.
      const glm::quat goal = math::from_to_rotation(t.up(), aim.hit->normal) * current;
      // The step length serves as the fraction: a 0.02 s step closes 2% of the remaining angle per
      // call, so the tool eases round instead of snapping.
      t.set_rotation(math::slerp(current, goal, time::fixed_step()));
      break;
    }
    case ToolAim::Free:
      tween::move(tool, aim.hit->point, kGlideSeconds);
      break;
    case ToolAim::Nowhere:
      break;
  }
}

}  // namespace salon::pointer
