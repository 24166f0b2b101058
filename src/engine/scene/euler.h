#pragma once
// Euler angles in degrees: built about z, then x, then y (fixed axes), q = qy·qx·qz; read back
// from the rotation matrix and wrapped into [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace salon::engine {

[[nodiscard]] glm::quat quat_from_euler(glm::vec3 degrees);
[[nodiscard]] glm::vec3 euler_from_quat(glm::quat q);

}  // namespace salon::engine
