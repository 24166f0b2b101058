#pragma once
// The primary pointer (the first finger down while none is down; on desktop the left mouse
// button), fixed for the whole frame. Screen pixels, origin bottom-left, y up.

#include <glm/glm.hpp>

namespace salon::input {

// From the press frame up to, not including, the release frame.
[[nodiscard]] bool pointer_held();
// Each true in exactly one frame, never both in one frame.
[[nodiscard]] bool pointer_pressed();
[[nodiscard]] bool pointer_released();
// Kept after release; (0, 0) before the first touch.
[[nodiscard]] glm::vec2 pointer_position();
// The game's screen in pixels.
[[nodiscard]] glm::ivec2 screen_size();

}  // namespace salon::input
