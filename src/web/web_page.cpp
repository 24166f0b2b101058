/*
 * Turns a point on the game's screen into CSS pixels of the canvas, and keeps one error text that
 * set_error replaces and last_error returns by reference.
 */
#include "web/web_page.h"

#include <SDL.h>

#include "engine/backend/gl_context.h"

namespace salon::web {
namespace {
std::string g_error;
}

glm::vec2 screen_to_css(const engine::GlContext& context, glm::vec2 screen) {
  glm::ivec2 window{1};
  SDL_GetWindowSize(context.window(), &window.x, &window.y);
  const glm::vec2 drawable(context.drawable_size());
  const glm::ivec4 rect = context.screen_rect_in_window();
  const glm::vec2 size(context.screen_size());
  // Screen pixels to drawable pixels (y up), then to window (CSS) units, y down.
  const glm::vec2 pixel = glm::vec2(rect.x, rect.y) + screen * glm::vec2(rect.z, rect.w) / size;
  // A drawable 1600 wide over a window 800 wide gives density 2; the floor of 1 avoids dividing by
  // a zero window size.
  const glm::vec2 density = drawable / glm::max(glm::vec2(window), glm::vec2(1.0f));
  return {pixel.x / density.x, (drawable.y - pixel.y) / density.y};
}

void set_error(std::string why) { g_error = std::move(why); }
const std::string& last_error() { return g_error; }

}  // namespace salon::web
