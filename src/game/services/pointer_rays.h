#pragma once
// Pointer queries shared by the grooming tools: whether the finger is a stroke for them at all;
// a ray cast from 150 pixels above the fingertip, so the tool shows above the finger instead of
// under it; the grab test of the drag tools; the world point under the finger at a given depth;
// and the glide that brings a tool onto the surface it found.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

#include "platform/physics.h"
#include "platform/scene.h"

namespace salon::pointer {

inline constexpr float kRaise = 150.0f;      // screen pixels above the finger
inline constexpr float kToolReach = 5.0f;    // the raised ray's reach, world units
inline constexpr float kGrabReach = 100.0f;  // the grab test's reach

// The pointer as a tool stroke: pressed or held by a press that did not land on a UI control.
// A drag that starts on a button or the turntable slider never shaves, paints or washes, even
// where it passes over the pet.
[[nodiscard]] bool stroke_pressed();
[[nodiscard]] bool stroke_held();

// The raised ray from the main camera, against the layers of `mask`. Does not test whether
// the pointer is held; callers do.
[[nodiscard]] std::optional<RaycastHit> raised_ray_hit(std::uint32_t mask,
                                                       float reach = kToolReach);

// True when the first object hit by a ray through the pointer itself (not raised), on the
// default layers within 100 units, is `tool`.
[[nodiscard]] bool grab_test(const GameObject& tool);

// The world point under the pointer at `depth` along the main camera's forward axis.
[[nodiscard]] glm::vec3 mouse_world_pos(float depth);

// The shaver's and eraser's step on a hit: tween to the point over 0.1 s and turn a step's
// fraction of the way from the tool's up axis onto the surface normal.
void glide_onto(GameObject& tool, const RaycastHit& hit);

}  // namespace salon::pointer
