/*
 * Carries changes to an object, its components or its place in the tree on to the world and to
 * physics. Setters store the new value first and notify afterwards, because World and
 * PhysicsSystem read the state back, and a setter given the value already held returns without
 * notifying.
 */
#include <algorithm>

#include "engine/physics/physics_system.h"
#include "engine/scene/scene_access.h"
#include "engine/scene/world.h"

namespace salon {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Components go first, while the object they point at still exists.
  components_.clear();
}

void GameObject::set_layer(int layer) {
  SALON_ASSERT(layer >= 0 && layer < 32, "layers are 0..31");
  if (layer == layer_) return;
  layer_ = layer;
  if (physics_watched_) engine::PhysicsSystem::object_changed(*this);
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  engine::World::current().refresh_activation(*this);
}

// The list entry and the owner must be set before the world is told, since it looks up both and
// may run hooks at once.
void GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  components_.push_back(std::move(component));
  SceneAccess::set_owner(c, this);
  engine::World::current().on_component_attached(c);
  // A new component may listen for trigger contacts, which changes what its colliders pair with.
  if (physics_watched_) engine::PhysicsSystem::object_changed(*this);
}

GameObject& Component::game_object() const {
  SALON_ASSERT(owner_, "component is not attached to an object yet");
  return *owner_;
}

Transform& Component::transform() const { return game_object().transform(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) engine::World::current().on_component_enabled_changed(*this, enabled);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && owner_ && owner_->active_in_hierarchy();
}

// With keep_world false the local values stay, so the object moves with its new parent.
void Transform::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->transform().parent_) {
    SALON_ASSERT(p != owner_, "an object cannot become a child of itself or of its descendants");
  }
  // Read before relinking, because these getters go through parent_.
  const glm::vec3 world_position = position();
  const glm::quat world_rotation = rotation();
  const glm::vec3 world_scale = lossy_scale();

  if (parent_) {
    auto& siblings = parent_->transform().children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), owner_), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->transform().children_.push_back(owner_);
  // Cached matrices below still include the old parent.
  mark_changed();

  if (keep_world) {
    set_position(world_position);
    set_rotation(world_rotation);
    if (parent_) {
      const glm::vec3 parent_scale = parent_->transform().lossy_scale();
      auto safe_div = [](float a, float b) { return b == 0.0f ? a : a / b; };
      // World scale 6 under parent scale 2 gives local 3; a zero parent scale leaves the world
      // value.
      set_local_scale({safe_div(world_scale.x, parent_scale.x),
                       safe_div(world_scale.y, parent_scale.y),
                       safe_div(world_scale.z, parent_scale.z)});
    } else {
      set_local_scale(world_scale);
    }
  }
  // The new parent may be hidden or shown where the old one was not.
  if (auto* world = engine::World::current_or_null()) world->refresh_activation(*owner_);
}

}  // namespace salon
