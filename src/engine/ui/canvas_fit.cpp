#include "engine/ui/canvas_fit.h"

#include <algorithm>

namespace salon::engine {

CanvasFit CanvasFit::for_screen(glm::ivec2 screen) {
  const glm::vec2 size(screen);
  CanvasFit fit;
  // A screen without area keeps scale 1 so that the inverse stays finite.
  if (size.x > 0.0f && size.y > 0.0f)
    fit.scale = std::min(size.x / kUIReferenceSize.x, size.y / kUIReferenceSize.y);
  fit.offset = size * 0.5f - kUIReferenceSize * 0.5f * fit.scale;
  return fit;
}

}  // namespace salon::engine
