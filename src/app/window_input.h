#pragma once
// A window run's input: SDL's mouse and touch events as the primary pointer, in the game's
// screen pixels. The left mouse button is a finger; on a touch screen the first finger down
// while none is down is the primary one and the others are ignored. Mouse events that SDL
// makes up from touches are dropped, so a touch never counts twice.

#include <cstdint>
#include <optional>

#include "engine/backend/gl_context.h"
#include "engine/input/pointer_input.h"

union SDL_Event;

namespace salon::app {

// The game's screen for a window whose drawable area is now `drawable` pixels: the screen
// keeps its height and takes the window's shape, so the layout and the cameras' aspect follow
// a resized window without losing detail. The width stays within 16..8192.
[[nodiscard]] glm::ivec2 screen_for_window(glm::ivec2 screen, glm::ivec2 drawable);

class WindowInput {
 public:
  // Feeds one event to the pointer; true when it asks the game to close. A resized window
  // resizes the game's screen (the context's and the pointer's).
  bool handle(const SDL_Event& event, engine::PointerInput& pointer, engine::GlContext& context);

 private:
  std::optional<std::int64_t> finger_;  // SDL's finger id
};

}  // namespace salon::app
