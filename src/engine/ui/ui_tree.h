#pragma once
// The UI in draw order: every active object under the live canvases, parents before their
// children and earlier siblings before later ones, canvases by sort order. Hit tests walk
// the same list backwards.

#include <vector>

#include "platform/ui.h"

namespace salon::engine {

struct UINode {
  GameObject* object;
  const UICanvas* canvas;
  float alpha;  // product of the enabled group faders on the object and its ancestors
};

void collect_ui_nodes(std::vector<UINode>& out);
// The objects under the live canvases that are not drawn now (inactive, or faded out to
// nothing) but may be soon, parents before children; alpha is the faders' product there.
void collect_hidden_ui_nodes(std::vector<UINode>& out);

// The topmost node whose object holds an enabled raycast-target image or text whose
// rectangle contains the point (world units), or null.
[[nodiscard]] GameObject* hit_test(const std::vector<UINode>& nodes, glm::vec2 world);

// The nearest object, from `hit` up, that carries an enabled control or pointer handler.
[[nodiscard]] GameObject* pointer_target(GameObject* hit);
// The first enabled control on the object, or null.
[[nodiscard]] Selectable* control_on(GameObject* object);

// The product of the enabled group faders on the object and its ancestors.
[[nodiscard]] float fader_alpha(const GameObject& object);

}  // namespace salon::engine
