#include "engine/scene/euler.h"

#include <cmath>

namespace salon::engine {
namespace {

float wrap_degrees(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0.0f) w += 360.0f;
  // A value that rounds to 360 reads as 0.
  if (w >= 360.0f - 1e-4f) w = 0.0f;
  return w;
}

}  // namespace

glm::quat quat_from_euler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 euler_from_quat(glm::quat q) {
  // glm matrices are column-major: m[column][row], so R[row][col] = m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto R = [&](int row, int col) { return m[col][row]; };
  const float r12 = glm::clamp(R(1, 2), -1.0f, 1.0f);
  float x = std::asin(-r12);
  float y;
  float z;
  if (std::fabs(r12) < 0.9999995f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    y = std::atan2(-R(2, 0), R(0, 0));
    z = 0.0f;
  }
  return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)),
          wrap_degrees(glm::degrees(z))};
}

}  // namespace salon::engine
