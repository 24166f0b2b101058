#pragma once
// The physics world behind salon::physics: one Bullet collision object per enabled collider on
// an active object, kept in step with the scene before every step and every query. Bullet
// stays behind this header's private implementation.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/frame_system.h"
#include "platform/physics.h"

namespace salon::engine {

struct PhysicsSystemImpl;

// One collider met by a path cast, nearest first.
struct PathHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float fraction = 0.0f;  // along the path, 0..1
  bool trigger = false;
  Ref<Collider> collider;
  Ref<GameObject> object;
};

class PhysicsSystem : public FrameSystem {
 public:
  // Static colliders resized per frame. A coat of bubbles growing or shrinking at once would
  // otherwise resize thousands of shapes, and re-pair their bounds, every step. The rest wait
  // their turn, oldest first, with every other change of theirs. Bodies, colliders joining the
  // world or shrinking to nothing, and those that keep their size (moved, flagged, reshaped,
  // switched off) are synced at once.
  static constexpr int kRescalesPerFrame = 256;

  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The running engine's physics.
  [[nodiscard]] static PhysicsSystem& current();

  void begin_frame() override;
  void physics_step(float step) override;
  void scene_built() override;
  void end_of_frame() override;

  // Pushes changed transforms, shapes, flags and memberships to the physics world: of the
  // colliders it was told about since the last sync, and of every collider with a body.
  void sync();

  // A collider's activation: it joins casts at once (at the next sync) and leaves them at once.
  void collider_enabled(Collider& collider);
  void collider_disabled(Collider& collider);
  // A destroyed collider leaves the physics world with its object.
  static void collider_destroyed(const Collider& collider);
  // Something the physics world holds of a watched object changed (its transform or an
  // ancestor's, its layer, a collider's trigger flag or shape, a new body): its colliders are
  // looked at in the running physics' next sync.
  static void object_changed(GameObject& object);
  // The physics of the newest running engine, or null.
  [[nodiscard]] static PhysicsSystem* current_or_null();

  // Nearest hit within reach; syncs first.
  [[nodiscard]] std::optional<RaycastHit> raycast(const Ray& ray, float reach, std::uint32_t mask);

  // The colliders a segment from `from` to `to` meets, without syncing (call sync() once before
  // a batch): the nearest solid one, and with `with_triggers` every trigger before it, in order
  // along the path.
  void cast_path(glm::vec3 from, glm::vec3 to, std::uint32_t mask, bool with_triggers,
                 std::vector<PathHit>& out);

  void set_gravity(glm::vec3 gravity);

  // Builds the triangle tree of a mesh collider of these triangles now, so that one joining
  // later (a scene's load) copies it; see MeshTrees.
  void prepare_mesh_tree(const Mesh& mesh);
  // How many mesh colliders' trees were built rather than copied (tests).
  [[nodiscard]] std::size_t mesh_trees_built() const;

  // Colliders currently in the physics world (tests and benchmarks).
  [[nodiscard]] std::size_t collider_count() const;

 private:
  std::unique_ptr<PhysicsSystemImpl> impl_;
  PhysicsSystem* previous_ = nullptr;
  bool scene_joining_ = false;  // a scene was built this frame
};

}  // namespace salon::engine
