#pragma once
// Rotation helpers the tools and camera blends lean on. Quaternions are unit; a·b applies b
// first, then a.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace salon::math {

// Spherical interpolation from a (t = 0) to b (t = 1) along the short arc. t is clamped to
// [0, 1]; nearly equal rotations (dot above 0.9995) blend linearly. The result is unit.
[[nodiscard]] glm::quat slerp(glm::quat a, glm::quat b, float t);

// The smallest rotation that turns direction a onto direction b (lengths do not matter).
// Identity when either is near zero or they already agree; opposite directions turn 180°
// about normalize(a × (1, 0, 0)), or about a × (0, 1, 0) when a lies along x.
[[nodiscard]] glm::quat from_to_rotation(glm::vec3 a, glm::vec3 b);

}  // namespace salon::math
