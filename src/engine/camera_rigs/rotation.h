#pragma once
// The rigs' look-at aim. Blends use the shared spherical interpolation (platform/math.h).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace salon::engine {

// The rotation whose forward (+z) is `direction` and whose up leans towards `up`, with +x to
// the right. `fallback_up` is used where `direction` lies along `up`. Identity for a zero
// direction.
[[nodiscard]] glm::quat look_rotation(glm::vec3 direction, glm::vec3 up, glm::vec3 fallback_up);

}  // namespace salon::engine
