#pragma once
// On the fan's air: the first puff that reaches the dog starts its coat drying (the rig's
// ramp eases to 0.67 over 2 s) and lets the station end.

#include <cstdint>

#include "platform/renderers.h"
#include "platform/scene.h"

namespace salon {

class HitFan : public ComponentOf<HitFan> {
 public:
  std::uint32_t modelLayer = 0;
  Ref<MeshRenderer> PetMaterial;

  void OnParticleCollision(GameObject& other) override;

  [[nodiscard]] int hits() const { return hitCount; }
  [[nodiscard]] bool washed() const { return isWashed; }

 private:
  int hitCount = 0;
  bool isWashed = false;
};

}  // namespace salon
