#pragma once
// The soap station's foam nozzle: grabbed and dragged like the water nozzle, it sprays foam
// whose hits HitFoam counts.

#include "game/bathing/nozzle.h"
#include "platform/scene.h"

namespace salon {

class FoamController : public ComponentOf<FoamController, Nozzle> {
 public:
  static inline Ref<FoamController> instance;

  void Awake() override { instance = this; }
};

}  // namespace salon
