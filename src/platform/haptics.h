#pragma once
// Haptic feedback. Fire-and-forget; does nothing on hardware without haptics (and desktop).

namespace salon::haptics {

// One light-impact pulse; at most one is played per frame.
void light_impact();

}  // namespace salon::haptics
