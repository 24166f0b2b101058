#include <algorithm>

#include "engine/physics/physics_system.h"
#include "engine/scene/euler.h"
#include "platform/scene.h"

namespace salon {

void Transform::mark_changed() {
  // A clean cache anywhere below implies clean caches above it, so a dirty node's whole
  // subtree is dirty already.
  if (world_dirty_) return;
  world_dirty_ = true;
  // The physics world syncs only what it was told of. A node goes dirty at most once between
  // two reads of its matrix, and a sync reads it, so no move after a sync goes untold.
  if (owner_->physics_watched_) engine::PhysicsSystem::object_changed(*owner_);
  for (GameObject* child : children_) child->transform().mark_changed();
}

// Writing the value a transform already has (a finished tween, a rig holding still) changes
// nothing below it: no caches to drop, nothing for the physics world to sync.
void Transform::set_local_position(glm::vec3 p) {
  if (p == local_position_) return;
  local_position_ = p;
  mark_changed();
}
void Transform::set_local_rotation(glm::quat q) {
  q = glm::normalize(q);
  if (q == local_rotation_) return;
  local_rotation_ = q;
  mark_changed();
}
void Transform::set_local_scale(glm::vec3 s) {
  if (s == local_scale_) return;
  local_scale_ = s;
  mark_changed();
}

glm::mat4 Transform::local_to_world() const {
  if (world_dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) *
                      glm::mat4_cast(local_rotation_) * glm::scale(glm::mat4(1.0f), local_scale_);
    world_cache_ = parent_ ? parent_->transform().local_to_world() * local : local;
    world_dirty_ = false;
  }
  return world_cache_;
}

glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

glm::vec3 Transform::transform_point(glm::vec3 local) const {
  return glm::vec3(local_to_world() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverse_transform_point(glm::vec3 world) const {
  return glm::vec3(world_to_local() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::position() const { return glm::vec3(local_to_world()[3]); }

glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->transform().rotation() * local_rotation_)
                 : local_rotation_;
}

void Transform::set_position(glm::vec3 p) {
  set_local_position(parent_ ? parent_->transform().inverse_transform_point(p) : p);
}

void Transform::set_rotation(glm::quat q) {
  set_local_rotation(parent_ ? glm::inverse(parent_->transform().rotation()) * q : q);
}

void Transform::set_position_and_rotation(glm::vec3 p, glm::quat q) {
  set_position(p);
  set_rotation(q);
}

glm::vec3 Transform::euler_angles() const { return engine::euler_from_quat(rotation()); }
glm::vec3 Transform::local_euler_angles() const { return engine::euler_from_quat(local_rotation_); }
void Transform::set_euler_angles(glm::vec3 degrees) {
  set_rotation(engine::quat_from_euler(degrees));
}
void Transform::set_local_euler_angles(glm::vec3 degrees) {
  set_local_rotation(engine::quat_from_euler(degrees));
}

glm::vec3 Transform::lossy_scale() const {
  const glm::mat4 m = local_to_world();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

GameObject& Transform::child(std::size_t i) const {
  SALON_ASSERT(i < children_.size(), "child index out of range; check child_count() first");
  return *children_[i];
}

}  // namespace salon
