/*
 * Finds the main camera and converts between screen pixels and world space. Both directions go
 * through view space, where z is depth along the camera's forward axis, and scale by the
 * half-extents of the picture, so screen_to_world and world_to_screen must keep the same formulas
 * to stay inverses.
 */
#include "platform/camera.h"

#include <cmath>

#include "engine/render/view.h"
#include "engine/scene/world.h"

namespace salon {

// Takes the first match in object order; null when no active object has an enabled main camera.
Camera* Camera::main() {
  for (const auto& object : engine::World::current().objects()) {
    if (!object->active_in_hierarchy()) continue;
    for (const auto& c : object->components()) {
      auto* camera = dynamic_cast<Camera*>(c.get());
      if (camera && camera->is_main && camera->enabled()) return camera;
    }
  }
  return nullptr;
}

glm::mat4 Camera::view_matrix() const {
  return engine::view_matrix(transform().position(), transform().rotation());
}

glm::vec3 Camera::screen_to_world(glm::vec2 screen, float depth, glm::ivec2 size) const {
  const float w = static_cast<float>(size.x);
  const float h = static_cast<float>(size.y);
  // Maps pixels to -1..1 from the bottom left: x 480 of 1920 gives -0.5.
  const float u = 2.0f * screen.x / w - 1.0f;
  const float v = 2.0f * screen.y / h - 1.0f;
  glm::vec3 view;
  if (orthographic) {
    view = {u * orthographic_size * w / h, v * orthographic_size, depth};
  } else {
    // Half the view height at depth 1: a fitted angle of 90 degrees gives t = 1, so depth 5 spans
    // -5..5.
    const float t = std::tan(glm::radians(engine::fitted_fov_y(field_of_view, w / h)) * 0.5f);
    view = {u * depth * t * w / h, v * depth * t, depth};
  }
  return transform().position() + transform().rotation() * view;
}

Ray Camera::screen_point_to_ray(glm::vec2 screen, glm::ivec2 size) const {
  Ray ray;
  ray.origin = screen_to_world(screen, near_clip, size);
  if (orthographic) {
    ray.direction = transform().forward();
  } else {
    // Any point in front gives the direction; depth 1 keeps it independent of near_clip.
    ray.direction = glm::normalize(screen_to_world(screen, 1.0f, size) - transform().position());
  }
  return ray;
}

glm::vec3 Camera::world_to_screen(glm::vec3 world, glm::ivec2 size) const {
  const float w = static_cast<float>(size.x);
  const float h = static_cast<float>(size.y);
  const glm::vec3 view = glm::inverse(transform().rotation()) * (world - transform().position());
  float u, v;
  if (orthographic) {
    u = view.x / (orthographic_size * w / h);
    v = view.y / orthographic_size;
  } else {
    const float t = std::tan(glm::radians(engine::fitted_fov_y(field_of_view, w / h)) * 0.5f);
    // In the camera's own plane the division below has no usable result.
    if (std::fabs(view.z) < 1e-6f) return {0, 0, view.z};
    u = view.x / (view.z * t * w / h);
    v = view.y / (view.z * t);
  }
  return {(u + 1.0f) * 0.5f * w, (v + 1.0f) * 0.5f * h, view.z};
}

}  // namespace salon
