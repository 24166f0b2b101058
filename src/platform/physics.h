#pragma once
// 3D physics on the game's objects: colliders on their object's layer that follow its
// transform, bodies, ray casts, and the trigger-enter / collision-begin hooks.
//
//   - Shapes scale by the object's absolute world scale; a collider with any axis of that
//     scale below 1e-6 takes part in nothing (casts, contacts, particle hits).
//   - Component::set_enabled and is_trigger apply at once to casts and from the next step to
//     contacts. A collider on an inactive object leaves casts and contacts at once.
//   - Changed transforms are pushed to the physics world before every step and every query.
//     Resizes of static colliders already in the world are the one exception: past a few
//     hundred in a frame (a coat of bubbles growing at once) the rest wait for the next
//     frames, oldest first, each with its other changes.
//   - Trigger-enter: once when a trigger and another enabled collider start overlapping, if at
//     least one of the two objects carries a RigidBody (kinematic bodies meet static
//     triggers). Sent after the step to the components of both objects, each with the other
//     collider. A pair that separates can enter again. A trigger flag changed mid-overlap
//     re-classifies the pair at the next step without a new enter.
//   - Collision-begin: once when two solid colliders start touching and at least one of the
//     two has a dynamic body; sent to both sides.
//   - Before each hook the platform checks again that both objects are active and both
//     colliders enabled, and skips the hook otherwise.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "platform/camera.h"
#include "platform/scene.h"

namespace salon {

class Mesh;

class Collider : public Component {
 public:
  // Reads and assigns like a bool. A change tells the physics world, which looks again only
  // at colliders it was told about (and at bodies) rather than at every collider per sync.
  class TriggerFlag {
   public:
    explicit TriggerFlag(Collider& owner) : owner_(&owner) {}
    TriggerFlag(const TriggerFlag&) = delete;
    TriggerFlag& operator=(const TriggerFlag& other) { return *this = other.on_; }
    TriggerFlag& operator=(bool on);
    operator bool() const { return on_; }  // NOLINT(google-explicit-constructor): a flag

   private:
    friend class Collider;
    Collider* owner_;
    bool on_ = false;
  };

  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  TriggerFlag is_trigger{*this};
  glm::vec3 center{0.0f};  // the shape's centre in the object's local space

  // Bumped when the shape changes, so the physics world rebuilds it.
  [[nodiscard]] std::uint64_t shape_version() const { return shape_version_; }
  void shape_changed();

  // Join and leave the physics world with the collider's activation.
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t shape_version_ = 1;
};

// Concrete colliders copy through their copy constructor, and have no frame hooks.
template <class Derived>
class ColliderOf : public ComponentOf<Derived, Collider> {};

class BoxCollider : public ColliderOf<BoxCollider> {
 public:
  glm::vec3 size{1.0f};  // full edge lengths, local units
};

class SphereCollider : public ColliderOf<SphereCollider> {
 public:
  float radius = 0.5f;
};

// Along the local axis `direction` (0 x, 1 y, 2 z); `height` includes both caps.
class CapsuleCollider : public ColliderOf<CapsuleCollider> {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
};

// A triangle mesh in the object's local space; static or kinematic only. Triangles are hit
// on their front faces. Setting the shared mesh rebuilds the shape at once.
class MeshCollider : public ColliderOf<MeshCollider> {
 public:
  void set_shared_mesh(std::shared_ptr<Mesh> mesh) {
    shared_mesh_ = std::move(mesh);
    shape_changed();
  }
  [[nodiscard]] const std::shared_ptr<Mesh>& shared_mesh() const { return shared_mesh_; }

 private:
  std::shared_ptr<Mesh> shared_mesh_;
};

enum class BodyKind {
  Kinematic,  // follows its object's transform; meets static triggers
  Dynamic,    // simulated; writes its object's transform back after each step
};

// A body for every collider on the same object. Objects without one are static.
class RigidBody : public ComponentOf<RigidBody> {
 public:
  BodyKind kind = BodyKind::Kinematic;
  float mass = 1.0f;
  bool use_gravity = true;
  glm::vec3 velocity{0.0f};  // dynamic bodies: read back after each step, applied when written

  // Its object's colliders become bodies (and are looked at every sync from then on).
  void OnEnable() override;
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit; a triangle's face normal on meshes
  float distance = 0.0f;
  Ref<Collider> collider;
  Ref<GameObject> object;  // the collider's own object
};

namespace physics {

// The nearest hit within `reach` of the ray's origin on the layers of `mask`. Disabled
// colliders and inactive objects are skipped; triggers are hit; a ray starting inside a
// solid misses it.
[[nodiscard]] std::optional<RaycastHit> raycast(const Ray& ray, float reach,
                                                std::uint32_t mask = kDefaultRaycastLayers);

// Gravity of dynamic bodies, world units per second squared (default (0, -9.81, 0)).
void set_gravity(glm::vec3 gravity);

// Does now what a MeshCollider of this mesh's triangles costs when it joins the physics (its
// triangle tree: milliseconds for a pet), so that a scene loaded later with such a collider
// finds it done. A few of these are kept; nothing is prepared without a running physics.
void prepare_mesh_collider(const Mesh& mesh);

}  // namespace physics

}  // namespace salon
