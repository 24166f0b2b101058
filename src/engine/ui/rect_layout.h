#pragma once
// Rectangle layout of a canvas's subtree. Never per frame: at the canvas's creation, on its
// first frame (for elements added after creation) and when the screen size changes.

#include "platform/ui.h"

namespace salon::engine {

enum class LayoutMode {
  // Elements never laid out take their authored anchors and offset; the others keep theirs.
  FirstPass,
  // Every element keeps the offset from its anchors that its current position gives, so
  // positions written by game code or tweens stay put; stretched sizes follow the parent.
  Refresh,
};

void layout_canvas(GameObject& canvas_root, LayoutMode mode);

// The element's rectangle through its object's whole transform (an axis-aligned box around
// its corners).
[[nodiscard]] UIRect element_world_rect(const GameObject& object, const RectElement& element);

}  // namespace salon::engine
