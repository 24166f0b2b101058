#pragma once
// The hit both nozzles' bubbles take: the tutorial's hint goes, the bubble's trigger is taken
// out, the bubble shrinks away and is counted, and the tool's first hit starts the coat's
// ramp tween on `material` (the body's or the rig's).

#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon::bathing {

// A jet's pass is complete once its hits reach the bubble list's size less this, so a big coat
// needs only a first pass, not a hit on every bubble.
inline constexpr int kBubblesLeftUnhit = 1200;

// False, doing nothing, when `other` is not tagged "Bubble".
bool TakeBubbleHit(GameObject& other, int& hitCount, bool& isWashed, Material& (*material)());

}  // namespace salon::bathing
