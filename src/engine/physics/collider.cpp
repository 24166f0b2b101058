// Colliders tell the physics world when they come and go, so queries need no scene walk.

#include "engine/physics/physics_system.h"
#include "platform/physics.h"

namespace salon {

void Collider::OnEnable() {
  if (auto* physics = engine::PhysicsSystem::current_or_null()) physics->collider_enabled(*this);
}

void Collider::OnDisable() {
  if (auto* physics = engine::PhysicsSystem::current_or_null()) physics->collider_disabled(*this);
}

}  // namespace salon
