#pragma once
// The bone blend shared by the CPU bake and the tests that check the GPU against it.

#include <glm/glm.hpp>
#include <span>

#include "platform/rendering.h"

namespace salon::engine {

// Weighted sum of the vertex's bones, weights normalised; bones past the list are skipped.
[[nodiscard]] glm::mat4 blend_bones(glm::u8vec4 indices, glm::vec4 weights,
                                    std::span<const glm::mat4> bones);

}  // namespace salon::engine
