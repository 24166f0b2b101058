#pragma once
// On the water jet: every foam bubble the water hits shrinks away and stops colliding; once
// enough are gone the rest vanish too and the station may end.

#include "game/bathing/bubble_hit.h"
#include "game/bathing/bubble_sweep.h"

namespace salon {

class HitWater : public ComponentOf<HitWater, BubbleHit> {
 public:
  static inline Ref<HitWater> instance;

  HitWater();
  void Awake() override { instance = this; }

 private:
  [[nodiscard]] Material& coat_material() const override;
  // Shrinks every bubble not yet gone, each over its own time; spread over frames (see
  // BubbleSweep); the done button shows when a pass ends.
  void pass_over_all() override;
  bathing::BubbleSweep rinse_all_;
};

}  // namespace salon
