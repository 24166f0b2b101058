#pragma once
// The rinse station's nozzle, taken with a press and dragged over the soapy dog while its jet
// runs. Counting where the water lands is HitWater's job.

#include "game/bathing/nozzle.h"

namespace salon {

class WaterController : public NozzleOf<WaterController> {};

}  // namespace salon
