#pragma once
// Haptic feedback. Fire-and-forget; does nothing on hardware without haptics (and desktop).

#include <string_view>

namespace salon::haptics {

// The player's switch for pulses, a stored integer: 0 turns them off, anything else (and no
// stored value) leaves them on. Read at every pulse, so a change applies at once.
inline constexpr std::string_view kEnabledSetting = "HapticsOn";

// One light-impact pulse; at most one is played per frame, none while the player turned
// pulses off.
void light_impact();

}  // namespace salon::haptics
