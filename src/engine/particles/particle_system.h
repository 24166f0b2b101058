#pragma once
// Step 10 of the frame: every active emitter simulates, then its particles are cast along their
// paths against the physics world; the hits are delivered after painting.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/physics/physics_system.h"
#include "platform/particles.h"

namespace salon::engine {

class ParticleSystem : public FrameSystem {
 public:
  explicit ParticleSystem(PhysicsSystem& physics) : physics_(physics) {}

  void particles(float dt) override;
  void particle_hits() override;
  void scene_unloading() override { pending_.clear(); }

 private:
  struct ObjectHit {
    Ref<GameObject> object;
    Ref<Collider> collider;  // the first of the object's colliders a particle met
  };
  // One emitter's hits of this update, each object once, in first-contact order.
  struct PendingHits {
    Ref<ParticleEmitter> emitter;
    std::vector<ObjectHit> hits;
  };

  void collide(ParticleEmitter& emitter, float dt);

  PhysicsSystem& physics_;
  std::vector<PendingHits> pending_;
  std::vector<PathHit> path_hits_;
  // The objects already in the emitter's hits, by handle: a jet through a dense coat of
  // triggers meets hundreds of them an update, too many to look each up in the list.
  std::unordered_set<std::uint64_t> hit_objects_;
};

}  // namespace salon::engine
