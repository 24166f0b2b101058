// Colliders tell the physics world when they come and go and when what it holds of them
// changes, so a sync looks at those alone and queries need no scene walk.

#include "engine/physics/physics_system.h"
#include "engine/scene/scene_access.h"
#include "platform/physics.h"

namespace salon {
namespace {

void tell_physics(const Component& component) {
  GameObject* object = SceneAccess::owner(component);
  if (object && SceneAccess::physics_watched(*object)) {
    engine::PhysicsSystem::object_changed(*object);
  }
}

}  // namespace

Collider::TriggerFlag& Collider::TriggerFlag::operator=(bool on) {
  if (on == on_) return *this;
  on_ = on;
  tell_physics(*owner_);
  return *this;
}

// A copy's flag belongs to the copy.
Collider::Collider(const Collider& other)
    : Component(other), center(other.center), shape_version_(other.shape_version_) {
  is_trigger.on_ = other.is_trigger.on_;
}

Collider::~Collider() { engine::PhysicsSystem::collider_destroyed(*this); }

void Collider::shape_changed() {
  ++shape_version_;
  tell_physics(*this);
}

void Collider::OnEnable() {
  if (auto* physics = engine::PhysicsSystem::current_or_null()) physics->collider_enabled(*this);
}

void Collider::OnDisable() {
  if (auto* physics = engine::PhysicsSystem::current_or_null()) physics->collider_disabled(*this);
}

void RigidBody::OnEnable() { tell_physics(*this); }

}  // namespace salon
