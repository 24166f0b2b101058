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
  // In double: near x = +-90 the single-precision matrix loses the small terms that y and z
  // come from. glm matrices are column-major: m[column][row], so r(row, col) = m[col][row].
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  auto r = [&](int row, int col) { return m[col][row]; };
  // R = Ry Rx Rz: row 1 is (cos x sin z, cos x cos z, -sin x). atan2 of the two parts keeps x
  // exact near +-90, where asin of the sine alone is ill-conditioned.
  const double cos_x = std::hypot(r(1, 0), r(1, 1));
  const double x = std::atan2(-r(1, 2), cos_x);
  double y;
  double z;
  // Only at the pole itself (within about 1e-4 degree) are y and z one degree of freedom.
  if (cos_x > 2e-6) {
    y = std::atan2(r(0, 2), r(2, 2));
    z = std::atan2(r(1, 0), r(1, 1));
  } else {
    y = std::atan2(-r(2, 0), r(0, 0));
    z = 0.0;
  }
  return {wrap_degrees(static_cast<float>(glm::degrees(x))),
          wrap_degrees(static_cast<float>(glm::degrees(y))),
          wrap_degrees(static_cast<float>(glm::degrees(z)))};
}

}  // namespace salon::engine
