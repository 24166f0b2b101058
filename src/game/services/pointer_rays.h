#pragma once
// Pointer queries shared by the grooming tools: whether the finger is a stroke for them at all;
// a ray cast from 150 pixels above the fingertip, so the tool shows above the finger instead of
// under it; the grab test of the drag tools; the world point under the finger at a given depth;
// and the follow of the tools that ride that ray.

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

// Where a tool that rides the raised ray (the shaver, the eraser, the soap bar) is headed
// this physics step: home once the finger is up; onto the first hit on the `surface` layers
// (the pet); else to the first hit on the `free` layers (the space around it); else nowhere.
struct ToolAim {
  enum Kind { Home, Surface, Free, Nowhere };
  Kind kind = Nowhere;
  std::optional<RaycastHit> hit;  // with Surface and Free
};
[[nodiscard]] ToolAim aim_tool(std::uint32_t surface, std::uint32_t free);

// Moves the tool as aimed: home over 1 s; onto a surface by a 0.1 s tween to the point while
// it turns a step's fraction of the way from its up axis onto the surface normal; to a free
// point by a 0.1 s tween.
void follow_aim(GameObject& tool, glm::vec3 home, const ToolAim& aim);

inline void follow_pointer(GameObject& tool, glm::vec3 home, std::uint32_t surface,
                           std::uint32_t free) {
  follow_aim(tool, home, aim_tool(surface, free));
}

}  // namespace salon::pointer
