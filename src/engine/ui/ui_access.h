#pragma once
// The UI engine's door into the private state of canvases, rectangles and controls.

#include "platform/ui.h"

namespace salon {

struct UiAccess {
  static glm::ivec2& laid_out_for(UICanvas& c) { return c.laid_out_for_; }
  static bool& first_pass_done(UICanvas& c) { return c.first_pass_done_; }
  static glm::vec2& span(RectElement& e) { return e.span_; }
  static bool& laid_out(RectElement& e) { return e.laid_out_; }
  static bool& pressed(Selectable& s) { return s.pressed_; }
};

}  // namespace salon
