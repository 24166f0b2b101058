#pragma once
// The dog's coat darkens while wet: each bathing tool, on its first contact, tweens the
// "_RampThreshold" of one of the dog's own materials (body or rig) from where it is to `to`.

#include "platform/rendering.h"

namespace salon::bathing {

void start_ramp_tween(Material& material, float to, float seconds);
// The own materials of StateManager.instance's DogBody mesh renderer and of its dogRig.
[[nodiscard]] Material& body_material();
[[nodiscard]] Material& rig_material();

// A scale counts as reached when the squared distance to it is below this.
inline constexpr float kScaleEpsilonSquared = 9.99999944e-11f;

}  // namespace salon::bathing
