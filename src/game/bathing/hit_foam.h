#pragma once
// On the foam jet: the bubbles it hits are used up, and once enough are, the whole coat of its
// list foams in and the station may end.

#include "game/bathing/bubble_hit.h"
#include "game/bathing/bubble_sweep.h"

namespace salon {

class HitFoam : public ComponentOf<HitFoam, BubbleHit> {
 public:
  HitFoam();

 private:
  [[nodiscard]] Material& coat_material() const override;
  // Grows every entry to full size, each over its own time; spread over frames (see
  // BubbleSweep); the done button shows when a pass ends.
  void pass_over_all() override;
  bathing::BubbleSweep foam_all_;
};

}  // namespace salon
