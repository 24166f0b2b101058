#pragma once
// The objects of the loaded scene and of those kept across loads, in scene order, with the
// lifecycle the frame relies on: created hooks at first activation, started hooks before the
// first step or frame hook, deferred destruction and scene unloading.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/scene.h"

namespace salon::engine {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the platform's scene functions act on.
  [[nodiscard]] static World& current();
  [[nodiscard]] static World* current_or_null();

  GameObject& create(std::string name, GameObject* parent);
  struct Placement {
    glm::vec3 position;
    glm::quat rotation;
  };
  // Under a parent the copy keeps the template's local placement; otherwise it sits at the
  // given world placement, or at the template's own.
  GameObject& instantiate(const GameObject& original, GameObject* parent,
                          std::optional<Placement> at = {});
  void destroy(GameObject& object);
  void keep_across_loads(GameObject& object);

  // While a scene or a copy is being built, created hooks wait until it is complete.
  void suspend_created_hooks() { ++created_hooks_suspended_; }
  void resume_created_hooks(GameObject* subtree_root);

  // Lifecycle entry points for GameObject and Component.
  void on_component_attached(Component& component);
  void refresh_activation(GameObject& object);
  void on_component_enabled_changed(Component& component, bool enabled);

  // Started hooks of components that are active and not yet started, in activation order.
  void run_pending_starts();
  // One hook over every active and enabled component in scene order; components that have
  // not started yet get their started hook first.
  void for_each_active(const std::function<void(Component&)>& hook);
  // Every active and enabled component in scene order, without running started hooks: for
  // engine systems that look components up (emitters, renderers).
  void visit_active(const std::function<void(Component&)>& visit) const;
  // The same walk limited to components of the listed types (or types derived from them),
  // from lists kept between frames: a frame system looking for a few emitters or rigs does
  // not test every component of the scene each frame.
  template <class... Types>
  void visit_active_of(const std::function<void(Component&)>& visit) const {
    static_assert(sizeof...(Types) > 0, "name the component types to visit");
    visit_list(attached_list(typeid(TypeList<Types...>), &is_any_of<Types...>), visit);
  }
  void fixed_update();
  void update();

  // End of frame: removes objects whose destroy was requested, running their destroyed hooks.
  void flush_destroyed();
  // Destroys every object not kept across loads.
  void unload_scene();

  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  [[nodiscard]] std::vector<GameObject*> object_list() const;
  [[nodiscard]] GameObject* find(std::string_view name) const;

 private:
  void became_active(GameObject& object);
  void became_inactive(GameObject& object);
  void activate_component(Component& component);
  void wake_subtree(GameObject& object);
  void run_destroyed_hooks(GameObject& object);
  void remove_marked();

  template <class...>
  struct TypeList {};
  template <class... Types>
  static bool is_any_of(const Component& c) {
    return ((dynamic_cast<const Types*>(&c) != nullptr) || ...);
  }
  using ComponentList = std::shared_ptr<const std::vector<Component*>>;
  struct AllList {
    std::uint64_t version = 0;
    ComponentList items;
  };
  // One visit_active_of list, kept up as components come and go: a component added last in
  // scene order (to the newest object: every new object and copy) is appended and destroyed
  // ones are taken out, so a frame that makes or pops a bubble does not rebuild the list from
  // the whole scene. Any other addition has it rebuilt at its next use.
  struct TypedList {
    bool (*matches)(const Component&) = nullptr;
    bool built = false;
    std::shared_ptr<std::vector<Component*>> items;
    // Whether each concrete component type seen so far belongs in the list: a lookup per
    // component, not a cast per listed type.
    std::unordered_map<const std::type_info*, bool> belongs;

    [[nodiscard]] bool belongs_here(const Component& c);
    // The list to change; a copy first while a walk holds it.
    std::vector<Component*>& editable();
  };
  // An object or a component joined or left the scene.
  void structure_changed() { ++structure_version_; }
  void component_joined(Component& component);
  // Before the marked objects go: their components leave the typed lists.
  void components_leaving();
  // Every attached component in scene order, active or not; visits filter it.
  [[nodiscard]] ComponentList attached_list() const;
  [[nodiscard]] ComponentList attached_list(std::type_index key,
                                            bool (*matches)(const Component&)) const;
  static void visit_list(const ComponentList& list, const std::function<void(Component&)>& visit);

  std::vector<std::unique_ptr<GameObject>> objects_;  // scene order; copies appended
  std::vector<Ref<Component>> pending_starts_;
  std::vector<Ref<GameObject>> destroy_queue_;
  int created_hooks_suspended_ = 0;
  World* previous_ = nullptr;
  // Lists of attached components in scene order: objects and components come and go far less
  // often than they are switched on and off. The whole list is rebuilt when the version has
  // moved on since; the typed ones follow each change.
  std::uint64_t structure_version_ = 1;
  mutable AllList all_attached_;
  mutable std::unordered_map<std::type_index, TypedList> attached_by_type_;
};

}  // namespace salon::engine
