/*
 * Builds three perpendicular axes around a direction with cross products and converts them to a
 * quaternion, trying other up vectors when one is parallel to the direction.
 */
#include "engine/camera_rigs/rotation.h"

#include <algorithm>
#include <cmath>

namespace salon::engine {

namespace {

// Squared length below which two unit vectors count as parallel.
constexpr float kParallel = 1e-8f;

}  // namespace

glm::quat look_rotation(glm::vec3 direction, glm::vec3 up, glm::vec3 fallback_up) {
  const float length = glm::length(direction);
  if (length < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 forward = direction / length;
  glm::vec3 right = glm::cross(up, forward);
  if (glm::dot(right, right) < kParallel) right = glm::cross(fallback_up, forward);
  if (glm::dot(right, right) < kParallel) right = glm::cross(glm::vec3(0, 0, 1), forward);
  // No direction is parallel to both z and x, so right has a length by the time it is normalized.
  if (glm::dot(right, right) < kParallel) right = glm::cross(glm::vec3(1, 0, 0), forward);
  right = glm::normalize(right);
  // Already of unit length, since forward and right are perpendicular unit vectors.
  const glm::vec3 true_up = glm::cross(forward, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, true_up, forward)));
}

}  // namespace salon::engine
