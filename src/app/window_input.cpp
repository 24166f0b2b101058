#include "app/window_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace salon::app {
namespace {

// SDL's touch coordinates are 0..1 across the window, from its top left. Through the window
// mapping they land on the letterboxed screen; with no bars (a phone) this is simply
// (x·W, (1 − y)·H).
glm::vec2 touch_to_screen(const SDL_TouchFingerEvent& touch, const engine::GlContext& context) {
  glm::ivec2 window{1};
  SDL_GetWindowSize(context.window(), &window.x, &window.y);
  return context.window_to_screen(glm::vec2(touch.x, touch.y) * glm::vec2(window));
}

}  // namespace

glm::ivec2 screen_for_window(glm::ivec2 requested, glm::ivec2 drawable) {
  if (drawable.x <= 0 || drawable.y <= 0) return requested;
  const long height = std::clamp(static_cast<long>(std::min(drawable.y, requested.y)), 16L, 8192L);
  const double width = static_cast<double>(height) * drawable.x / drawable.y;
  return {static_cast<int>(std::clamp(std::lround(width), 16L, 8192L)), static_cast<int>(height)};
}

void WindowInput::fit_screen(engine::PointerInput& pointer, engine::GlContext& context) const {
  const glm::ivec2 size = screen_for_window(requested_, context.drawable_size());
  if (context.set_screen_size(size)) pointer.set_screen_size(size);
}

bool WindowInput::handle(const SDL_Event& event, engine::PointerInput& pointer,
                         engine::GlContext& context) {
  switch (event.type) {
    case SDL_QUIT:
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fit_screen(pointer, context);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) break;
      const glm::vec2 at =
          context.window_to_screen({static_cast<float>(b.x), static_cast<float>(b.y)});
      if (event.type == SDL_MOUSEBUTTONDOWN)
        pointer.press(at);
      else
        pointer.release(at);
      break;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      // A finger has no hover: only a held button moves the pointer.
      if (m.which == SDL_TOUCH_MOUSEID || !(m.state & SDL_BUTTON_LMASK)) break;
      pointer.move(context.window_to_screen({static_cast<float>(m.x), static_cast<float>(m.y)}));
      break;
    }
    case SDL_FINGERDOWN:
      if (finger_) break;  // only the primary finger counts
      finger_ = event.tfinger.fingerId;
      pointer.press(touch_to_screen(event.tfinger, context));
      break;
    case SDL_FINGERMOTION:
      if (finger_ == event.tfinger.fingerId) pointer.move(touch_to_screen(event.tfinger, context));
      break;
    case SDL_FINGERUP:
      if (finger_ != event.tfinger.fingerId) break;
      finger_.reset();
      pointer.release(touch_to_screen(event.tfinger, context));
      break;
    default:
      break;
  }
  return false;
}

}  // namespace salon::app
