#pragma once
// The scene graph: objects with a transform and components. A scene owns its objects, an
// object owns its transform and components. Changes to the tree that would disturb a walk
// (destroy, scene load) are deferred to the end of the frame.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/handle.h"

namespace salon {

class GameObject;
class Component;
class Collider;

// Layer 2 is left out of ray casts that use the default mask.
constexpr int kIgnoreRaycastLayer = 2;
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] glm::vec3 local_position() const { return local_position_; }
  [[nodiscard]] glm::quat local_rotation() const { return local_rotation_; }
  [[nodiscard]] glm::vec3 local_scale() const { return local_scale_; }
  void set_local_position(glm::vec3 p);
  void set_local_rotation(glm::quat q);
  void set_local_scale(glm::vec3 s);

  [[nodiscard]] glm::vec3 position() const;
  [[nodiscard]] glm::quat rotation() const;
  void set_position(glm::vec3 p);
  void set_rotation(glm::quat q);
  void set_position_and_rotation(glm::vec3 p, glm::quat q);

  // Degrees. Built about z, then x, then y (fixed axes); read back in [0, 360).
  [[nodiscard]] glm::vec3 euler_angles() const;
  [[nodiscard]] glm::vec3 local_euler_angles() const;
  void set_euler_angles(glm::vec3 degrees);
  void set_local_euler_angles(glm::vec3 degrees);

  // Per-axis magnitude of the world matrix's axes.
  [[nodiscard]] glm::vec3 lossy_scale() const;

  [[nodiscard]] glm::vec3 up() const;       // rotation · (0, 1, 0)
  [[nodiscard]] glm::vec3 forward() const;  // rotation · (0, 0, 1)
  [[nodiscard]] glm::vec3 right() const;    // rotation · (1, 0, 0)
  [[nodiscard]] glm::vec3 left() const { return -right(); }

  [[nodiscard]] glm::mat4 local_to_world() const;
  [[nodiscard]] glm::mat4 world_to_local() const;
  [[nodiscard]] glm::vec3 transform_point(glm::vec3 local) const;
  [[nodiscard]] glm::vec3 inverse_transform_point(glm::vec3 world) const;

  [[nodiscard]] GameObject* parent() const { return parent_; }
  // Keeps the world placement unless keep_world is false. Under rotated, unequally scaled
  // parents the kept scale is approximate.
  void set_parent(GameObject* parent, bool keep_world = true);
  [[nodiscard]] std::size_t child_count() const { return children_.size(); }
  [[nodiscard]] GameObject& child(std::size_t i) const;
  [[nodiscard]] const std::vector<GameObject*>& children() const { return children_; }

  [[nodiscard]] GameObject& game_object() const { return *owner_; }

 private:
  friend class GameObject;
  friend struct SceneAccess;
  void mark_changed();

  GameObject* owner_;
  GameObject* parent_ = nullptr;       // non-owning; the scene owns every object
  std::vector<GameObject*> children_;  // non-owning, in scene order
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  mutable glm::mat4 world_cache_{1.0f};
  mutable bool world_dirty_ = true;
};

// A named operation's argument: none, or one constant set in the scene.
using OperationArg = std::variant<std::monostate, int, float, bool, std::string>;

// Maps handles of a copied subtree to their copies, so cloned components can point inside it.
class ReferenceMap {
 public:
  void add(HandleId from, HandleId to) { map_[key(from)] = to; }
  template <class T>
  [[nodiscard]] Ref<T> remap(Ref<T> ref) const {
    auto it = map_.find(key(ref.id()));
    if (it == map_.end()) return ref;
    return Ref<T>(static_cast<T*>(resolve(it->second)));
  }

 private:
  static std::uint64_t key(HandleId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
  std::unordered_map<std::uint64_t, HandleId> map_;
};

class Component : public Handled {
 public:
  Component() = default;
  Component(const Component& other)
      : Handled(other),
        enabled_(other.enabled_),
        frame_hooks_(other.frame_hooks_),
        trigger_hook_(other.trigger_hook_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  [[nodiscard]] GameObject& game_object() const;
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  [[nodiscard]] bool is_active_and_enabled() const;

  // Hooks; see the frame order. Each runs only while the object is active in the hierarchy.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}
  virtual void OnParticleCollision(GameObject& /*other*/) {}
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnUpdateSelected() {}
  virtual void OnDestroy() {}
  // Engine components react to activation (sources stop, emitters clear, colliders leave).
  virtual void OnEnable() {}
  virtual void OnDisable() {}

  // Named operations for scene bindings and delayed calls. Returns false for unknown names.
  virtual bool invoke(std::string_view /*operation*/, const OperationArg& /*arg*/) { return false; }

  // Copying a subtree copies its components; references into the subtree are remapped.
  [[nodiscard]] virtual std::unique_ptr<Component> clone() const = 0;
  virtual void remap_references(const ReferenceMap& /*map*/) {}

  [[nodiscard]] bool has_awoken() const { return awoken_; }
  [[nodiscard]] bool has_started() const { return started_; }
  // Whether the class may have its own Update or FixedUpdate. Classes made through
  // ComponentOf know for sure; any other class counts as having them.
  [[nodiscard]] bool has_frame_hooks() const { return frame_hooks_; }
  // The same for OnTriggerEnter: the physics world pairs a trigger only with colliders whose
  // objects may hear of it (or whose own objects may).
  [[nodiscard]] bool has_trigger_hook() const { return trigger_hook_; }

 private:
  friend class GameObject;
  friend struct SceneAccess;
  template <class, class>
  friend class ComponentOf;
  GameObject* owner_ = nullptr;  // set when added; the object owns this component
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool frame_hooks_ = true;
  bool trigger_hook_ = true;
};

// Base for concrete components: gives clone() through the copy constructor. `Base` is a
// component class the concrete ones share, when they share one.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  // The frame's walks pass over objects whose components all keep the empty hooks: a coat of
  // thousands of bubbles with only a renderer and a collider each costs those walks nothing.
  ComponentOf() {
    this->Component::frame_hooks_ = uses_frame_hooks();
    this->Component::trigger_hook_ = uses_trigger_hook();
  }

  [[nodiscard]] std::unique_ptr<Component> clone() const override {
    if constexpr (std::is_copy_constructible_v<Derived>) {
      return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    } else {
      SALON_ASSERT(false, "this component cannot be copied; give it a copy constructor");
      return nullptr;
    }
  }

 private:
  static constexpr bool uses_frame_hooks() {
    using Empty = void (Component::*)();
    if constexpr (requires {
                    &Derived::Update;
                    &Derived::FixedUpdate;
                  }) {
      return !std::is_same_v<decltype(&Derived::Update), Empty> ||
             !std::is_same_v<decltype(&Derived::FixedUpdate), Empty>;
    } else {
      return true;  // a hook this cannot see may still be overridden
    }
  }
  static constexpr bool uses_trigger_hook() {
    if constexpr (requires { &Derived::OnTriggerEnter; }) {
      return !std::is_same_v<decltype(&Derived::OnTriggerEnter), void (Component::*)(Collider&)>;
    } else {
      return true;
    }
  }
};

class GameObject final : public Handled {
 public:
  explicit GameObject(std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  [[nodiscard]] int layer() const { return layer_; }
  void set_layer(int layer);

  [[nodiscard]] bool active_self() const { return active_self_; }
  [[nodiscard]] bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }

  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  // The first component of that type on this object, or null.
  template <class T>
  [[nodiscard]] T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] T* get_component_in_children() const;
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
    return components_;
  }

  [[nodiscard]] bool destroy_pending() const { return destroy_pending_; }
  [[nodiscard]] bool kept_across_loads() const { return keep_on_load_; }

 private:
  friend class Transform;
  friend class Component;
  friend struct SceneAccess;
  void attach(std::unique_ptr<Component> component);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set once the object joins the scene
  bool destroy_pending_ = false;
  bool keep_on_load_ = false;
  // A collider of this object is in the physics world, which wants to hear of its changes;
  // and whether it has heard of one since its last sync.
  bool physics_watched_ = false;
  bool physics_told_ = false;
  // Every component has started (or waits, disabled) and none has a frame hook: the frame's
  // Update and FixedUpdate walks pass over it. Any change to its components clears it.
  bool frame_walk_idle_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::get_component_in_children() const {
  if (T* t = get_component<T>()) return t;
  for (GameObject* child : transform_.children())
    if (T* t = child->get_component_in_children<T>()) return t;
  return nullptr;
}

// ---- Scene operations ----------------------------------------------------------------

// A new empty object at the top level or under a parent (local placement identity).
GameObject& create_object(std::string name, GameObject* parent = nullptr);

// Copies of a template subtree. Created hooks of the copy run before these return.
GameObject& instantiate(const GameObject& original);
GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation);
GameObject& instantiate(const GameObject& original, GameObject& parent);

// Removal at the end of the frame; until then the object works and counts as alive.
void destroy(GameObject& object);
void destroy(Ref<GameObject> object);

// The object and its subtree outlive scene loads (a child is first moved to the top level).
void dont_destroy_on_load(GameObject& object);

// Every object in scene order, or by name: where several share a name the one active in the
// hierarchy wins; null when none has it.
[[nodiscard]] std::vector<GameObject*> all_objects();
[[nodiscard]] GameObject* find_object(std::string_view name);

}  // namespace salon
