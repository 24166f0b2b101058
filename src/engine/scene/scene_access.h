/*
 * Exposes private fields to the engine, mostly as mutable references. Except for mark_changed, the
 * writes are raw: they run no hooks and notify nobody, so the caller must restore consistency.
 */
#pragma once
// The engine's door into the private state of objects, components and transforms.

#include "platform/scene.h"

namespace salon {

struct SceneAccess {
  static void set_owner(Component& c, GameObject* owner) { c.owner_ = owner; }
  static bool& awoken(Component& c) { return c.awoken_; }
  static bool& started(Component& c) { return c.started_; }
  static bool& active_in_hierarchy(GameObject& o) { return o.active_in_hierarchy_; }
  static bool& destroy_pending(GameObject& o) { return o.destroy_pending_; }
  static bool& keep_on_load(GameObject& o) { return o.keep_on_load_; }
  // World::refresh_activation must follow to update the subtree and run its hooks.
  static void set_active_self(GameObject& o, bool v) { o.active_self_ = v; }
  static std::vector<std::unique_ptr<Component>>& components(GameObject& o) {
    return o.components_;
  }
  // Only one side of the link; the parent's children list has to be edited to match.
  static GameObject*& parent(Transform& t) { return t.parent_; }
  static std::vector<GameObject*>& children(Transform& t) { return t.children_; }
  static void mark_changed(Transform& t) { t.mark_changed(); }
  static GameObject* owner(const Component& c) { return c.owner_; }
  static bool& physics_watched(GameObject& o) { return o.physics_watched_; }
  static bool& physics_told(GameObject& o) { return o.physics_told_; }
  static bool& frame_walk_idle(GameObject& o) { return o.frame_walk_idle_; }
};

}  // namespace salon
