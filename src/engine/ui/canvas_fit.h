#pragma once
// How the reference canvas sits on a screen: scaled uniformly to fit, centred.
// screen = world · scale + offset, with scale = min(W / 1080, H / 1920).

#include <glm/glm.hpp>

#include "platform/ui.h"

namespace salon::engine {

struct CanvasFit {
  float scale = 1.0f;
  glm::vec2 offset{0.0f};  // screen pixels of world (0, 0)

  [[nodiscard]] static CanvasFit for_screen(glm::ivec2 screen);
  [[nodiscard]] glm::vec2 to_screen(glm::vec2 world) const { return world * scale + offset; }
  [[nodiscard]] glm::vec2 to_world(glm::vec2 screen) const { return (screen - offset) / scale; }
  [[nodiscard]] UIRect to_screen(const UIRect& world) const {
    return {to_screen(world.min), to_screen(world.max)};
  }
};

}  // namespace salon::engine
