#pragma once
// On the foam jet: each foam bubble it hits is used up (shrinks away, stops colliding); once
// enough are used up the whole coat of its list foams in and the station may end.

#include <vector>

#include "game/bathing/bubble_sweep.h"
#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class HitFoam : public ComponentOf<HitFoam> {
 public:
  std::vector<Ref<GameObject>> bubbles;
  std::vector<Ref<ParticleEmitter>> particles;
  int hitCount = 0;
  Ref<MeshRenderer> PetMaterial;

  HitFoam();
  void OnParticleCollision(GameObject& other) override;

  [[nodiscard]] bool washed() const { return isWashed; }

 private:
  // Grows every entry to full size, each over its own time; stops at a missing entry.
  // Spread over frames (see BubbleSweep); the done button shows when a pass ends.
  void FoamAll();
  bool isWashed = false;
  bathing::BubbleSweep foam_all_;
};

}  // namespace salon
