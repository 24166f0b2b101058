#pragma once
// On the water jet: every foam bubble the water hits shrinks away and stops colliding; once
// enough are gone the rest vanish too and the station may end.

#include <vector>

#include "game/bathing/bubble_sweep.h"
#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class HitWater : public ComponentOf<HitWater> {
 public:
  static inline Ref<HitWater> instance;

  std::vector<Ref<GameObject>> bubbles;
  std::vector<Ref<ParticleEmitter>> particles;
  int hitCount = 0;
  Ref<MeshRenderer> PetMaterial;

  HitWater();
  void Awake() override { instance = this; }
  void OnParticleCollision(GameObject& other) override;

  [[nodiscard]] bool washed() const { return isWashed; }

 private:
  // Shrinks every bubble not yet gone, each over its own time; stops at a missing entry.
  // Spread over frames (see BubbleSweep); the done button shows when a pass ends.
  void RinseAll();
  bool isWashed = false;
  bathing::BubbleSweep rinse_all_;
};

}  // namespace salon
