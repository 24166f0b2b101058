#pragma once
// Rotation helpers for the rigs: the blend's spherical interpolation and the look-at aim.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace salon::engine {

// t clamped to [0, 1]; the short arc (q1 negated when the dot is below 0); a normalised lerp
// once the two are nearly equal (dot above 0.9995); always a unit result.
[[nodiscard]] glm::quat rig_slerp(glm::quat q0, glm::quat q1, float t);

// The rotation whose forward (+z) is `direction` and whose up leans towards `up`, with +x to
// the right. `fallback_up` is used where `direction` lies along `up`. Identity for a zero
// direction.
[[nodiscard]] glm::quat look_rotation(glm::vec3 direction, glm::vec3 up, glm::vec3 fallback_up);

}  // namespace salon::engine
