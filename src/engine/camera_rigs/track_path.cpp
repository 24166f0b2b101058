#include "engine/camera_rigs/track_path.h"

namespace salon::engine {

std::optional<glm::vec3> point_along_path(std::span<const glm::vec3> path, float distance) {
  if (path.empty()) return std::nullopt;
  // NaN fails every comparison below and would walk off the end; treat it as the start.
  if (!(distance > 0.0f)) return path.front();
  for (std::size_t i = 1; i < path.size(); ++i) {
    const glm::vec3 a = path[i - 1];
    const glm::vec3 b = path[i];
    const float segment = glm::distance(a, b);
    if (distance <= segment) return segment > 0.0f ? a + (b - a) * (distance / segment) : b;
    distance -= segment;
  }
  return path.back();
}

}  // namespace salon::engine
