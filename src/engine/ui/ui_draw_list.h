#pragma once
// What the UI draws this frame, in draw order, independent of the renderer: each image or
// text of an active element with its rectangle, transform and final colour (its own colour ×
// its control's tint × the faders' alpha). Fully transparent and empty items are left out.

#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/ui_tree.h"
#include "platform/ui.h"

namespace salon::engine {

struct UIDrawCommand {
  const GameObject* object = nullptr;
  const Image* image = nullptr;  // exactly one of image and text is set
  const Text* text = nullptr;
  glm::mat4 model{1.0f};      // the element's local space (pivot at the origin) to the world
  glm::vec2 local_min{0.0f};  // the rectangle drawn, in that local space; for images the
  glm::vec2 local_max{0.0f};  // fill amount is already applied (uvs crop the same share)
  float fill = 1.0f;
  glm::vec4 color{1.0f};
};

void build_ui_draw_list(const std::vector<UINode>& nodes, std::vector<UIDrawCommand>& out);
// The same for nodes not shown now, whatever their colour and faders, so what they would
// draw can be made ready before they appear.
void build_hidden_ui_draw_list(const std::vector<UINode>& nodes, std::vector<UIDrawCommand>& out);

}  // namespace salon::engine
