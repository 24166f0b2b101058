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

// The game's screen for a window whose drawable area is `drawable` pixels, for a game asked to
// run at `requested`: the window's own pixels, so nothing is drawn that the window would only
// scale away (a software GPU then keeps 60 frames a second), but never taller than asked, so
// a big window on a dense display costs no more than the requested screen. The layout and the
// cameras' aspect follow the window's shape. Sides stay within 16..8192.
[[nodiscard]] glm::ivec2 screen_for_window(glm::ivec2 requested, glm::ivec2 drawable);

class WindowInput {
 public:
  explicit WindowInput(glm::ivec2 requested_screen = {1080, 1920}) : requested_(requested_screen) {}

  // Feeds one event to the pointer; true when it asks the game to close. A resized window
  // resizes the game's screen (see fit_screen).
  bool handle(const SDL_Event& event, engine::PointerInput& pointer, engine::GlContext& context);
  // The context's and the pointer's screen made to fit the window as it is now.
  void fit_screen(engine::PointerInput& pointer, engine::GlContext& context) const;

 private:
  glm::ivec2 requested_;
  std::optional<std::int64_t> finger_;  // SDL's finger id
};

}  // namespace salon::app
