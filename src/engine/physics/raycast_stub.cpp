// TEMPORARY until the physics world lands: casts miss. Removed when merging it.
#include "platform/physics.h"

namespace salon::physics {
std::optional<RaycastHit> raycast(const Ray&, float, std::uint32_t) { return std::nullopt; }
void set_gravity(glm::vec3) {}
}  // namespace salon::physics
