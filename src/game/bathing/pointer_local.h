#pragma once
// The pointer casts the bathing tools share: the raised ray (150 pixels above the finger, so
// the finger does not hide what the tool touches), the grab test of the drag tools, and the
// pointer's world point at a screen depth. All go through the main camera of the moment.

#include <cstdint>
#include <optional>

#include "platform/physics.h"
#include "platform/scene.h"

namespace salon::bathing {

inline constexpr float kRaisedRayLift = 150.0f;  // screen pixels
inline constexpr float kRaisedRayReach = 5.0f;
inline constexpr float kGrabReach = 100.0f;

// Null when there is no main camera or nothing on `mask` lies within reach.
[[nodiscard]] std::optional<RaycastHit> RaisedPointerRay(std::uint32_t mask);
// The first object under the pointer (default layers, reach 100) is `tool`.
[[nodiscard]] bool PointerGrabs(const GameObject& tool);
// The pointer's screen point at depth `z` along the main camera's forward axis, in world space.
[[nodiscard]] glm::vec3 PointerWorldPoint(float z);

}  // namespace salon::bathing
