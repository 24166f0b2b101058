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

class WindowInput {
 public:
  // Feeds one event to the pointer; true when it asks the game to close.
  bool handle(const SDL_Event& event, engine::PointerInput& pointer,
              const engine::GlContext& context);

 private:
  std::optional<std::int64_t> finger_;  // SDL's finger id
};

}  // namespace salon::app
