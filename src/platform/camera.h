#pragma once
// Cameras. A camera looks along its local +z with local +x to the screen's right (y up,
// left-handed). The main camera is the first enabled camera marked main, in scene order,
// looked up at each call.

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace salon {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit
};

class Camera : public ComponentOf<Camera> {
 public:
  // Vertical, degrees; a screen narrower than the reference portrait one widens it so that the
  // view keeps the reference screen's width.
  float field_of_view = 60.0f;
  float near_clip = 0.1f;
  float far_clip = 100.0f;
  bool orthographic = false;
  float orthographic_size = 5.0f;  // half the view's height in world units
  bool is_main = false;
  std::uint32_t culling_mask = ~0u;
  glm::vec4 clear_color{0.75f, 0.91f, 0.86f, 1.0f};

  // The main camera now, or null.
  [[nodiscard]] static Camera* main();

  // World to view: the inverse of the camera's world placement, with z negated for GL.
  [[nodiscard]] glm::mat4 view_matrix() const;

  // Screen pixels (origin bottom-left) of a screen of the given size. `depth` is along the
  // camera's forward axis.
  [[nodiscard]] glm::vec3 screen_to_world(glm::vec2 screen, float depth,
                                          glm::ivec2 screen_size) const;
  // From the near plane through the screen point.
  [[nodiscard]] Ray screen_point_to_ray(glm::vec2 screen, glm::ivec2 screen_size) const;
  // Screen pixels and depth along forward; depth ≤ 0 means behind the camera.
  [[nodiscard]] glm::vec3 world_to_screen(glm::vec3 world, glm::ivec2 screen_size) const;
};

}  // namespace salon
