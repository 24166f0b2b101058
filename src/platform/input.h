#pragma once
// The primary pointer (the first finger down while none is down; on desktop the left mouse
// button), fixed for the whole frame. Screen pixels, origin bottom-left, y up. While game time
// is held (a pause screen, the app in the background) the pointer reads as no finger, so no
// tool acts under a pause panel; the UI's buttons still take presses.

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

// The back key (Escape, the phone's back button) went down: true in one frame per press, also
// while game time is held.
[[nodiscard]] bool back_pressed();

}  // namespace salon::input
