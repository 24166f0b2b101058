/*
 * Builds the view and projection matrices for a camera; a perspective projection first passes its
 * vertical field of view through a fit that widens it on narrow screens.
 */
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/view.h"
#include "platform/ui.h"

namespace salon::engine {

glm::mat4 view_matrix(const glm::mat4& camera_world) {
  // The z flip follows the inverse: a point 5 units ahead of the camera, at +z, ends at z = -5.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camera_world);
}

glm::mat4 view_matrix(glm::vec3 position, glm::quat rotation) {
  return view_matrix(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
}

glm::mat4 projection_matrix(const Projection& p, float aspect) {
  if (p.orthographic) {
    const float h = p.half_height;
    return glm::ortho(-h * aspect, h * aspect, -h, h, p.near_plane, p.far_plane);
  }
  return glm::perspective(glm::radians(fitted_fov_y(p.fov_y_degrees, aspect)), aspect, p.near_plane,
                          p.far_plane);
}

float fitted_fov_y(float fov_y_degrees, float aspect) {
  constexpr float kReferenceAspect = kUIReferenceSize.x / kUIReferenceSize.y;
  if (!(aspect > 0.0f) || aspect >= kReferenceAspect) return fov_y_degrees;
  // Keeps the reference aspect's horizontal extent: at half that aspect, the half angle's tangent
  // doubles.
  const float t = std::tan(glm::radians(fov_y_degrees) * 0.5f) * kReferenceAspect / aspect;
  return glm::degrees(2.0f * std::atan(t));
}

}  // namespace salon::engine
