#pragma once
// The hit both nozzles' bubbles take: the tutorial's hint goes, the bubble's trigger is taken
// out, the bubble shrinks away and is counted, and the tool's first hit starts the coat's
// ramp tween on `material` (the body's or the rig's).

#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon::bathing {

// False, doing nothing, when `other` is not tagged "Bubble".
bool TakeBubbleHit(GameObject& other, int& hitCount, bool& isWashed, Material& (*material)());

}  // namespace salon::bathing
