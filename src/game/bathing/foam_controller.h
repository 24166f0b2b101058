#pragma once
// The soap station's foam nozzle: grabbed and dragged like the water nozzle, it sprays foam
// whose hits HitFoam counts.

#include "game/bathing/nozzle.h"

namespace salon {

class FoamController : public NozzleOf<FoamController> {};

}  // namespace salon
