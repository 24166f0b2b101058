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
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The running engine's physics.
  [[nodiscard]] static PhysicsSystem& current();

  void physics_step(float step) override;
  void scene_built() override;
  void end_of_frame() override;

  // Pushes changed transforms, shapes, flags and memberships to the physics world.
  void sync();

  // A collider's activation: it joins casts at once (at the next sync) and leaves them at once.
  void collider_enabled(Collider& collider);
  void collider_disabled(Collider& collider);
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

  // Colliders currently in the physics world (tests and benchmarks).
  [[nodiscard]] std::size_t collider_count() const;

 private:
  std::unique_ptr<PhysicsSystemImpl> impl_;
  PhysicsSystem* previous_ = nullptr;
  bool scene_joining_ = false;  // a scene was built this frame
};

}  // namespace salon::engine
