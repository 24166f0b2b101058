#pragma once
// Points along a polyline by distance from its first point.

#include <glm/glm.hpp>
#include <optional>
#include <span>

namespace salon::engine {

// The point `distance` along the path, clamped to [0, length]; none for an empty path.
[[nodiscard]] std::optional<glm::vec3> point_along_path(std::span<const glm::vec3> path,
                                                        float distance);

}  // namespace salon::engine
