// The platform's physics entry points over the running engine's physics.

#include "engine/physics/physics_system.h"
#include "platform/physics.h"

namespace salon::physics {

std::optional<RaycastHit> raycast(const Ray& ray, float reach, std::uint32_t mask) {
  return engine::PhysicsSystem::current().raycast(ray, reach, mask);
}

void set_gravity(glm::vec3 gravity) { engine::PhysicsSystem::current().set_gravity(gravity); }

void prepare_mesh_collider(const Mesh& mesh) {
  if (auto* physics = engine::PhysicsSystem::current_or_null()) physics->prepare_mesh_tree(mesh);
}

}  // namespace salon::physics
