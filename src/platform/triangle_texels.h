#pragma once
// The texels a triangle's UV footprint reaches on a texture, for whatever keeps a point of the
// surface per texel: the paint atlas and the textures filled from a model's surface walk the
// same texels the same way, so what one paints the other has filled.

#include <glm/glm.hpp>
#include <vector>

namespace salon::painting {

struct TriangleTexel {
  int x = 0;
  int y = 0;
  // Barycentric weights of the corners for the point the texel shows: its centre when it is
  // inside, else the nearest point of the triangle's edges.
  glm::vec3 weights{0.0f};
  bool inside = false;  // the centre is inside (an edge through it counts)
};

// Replaces `out` with the texels of a width × height texture whose centres lie in the
// triangle `corners` (in texels: uv × size) and, when `rim` > 0, those whose centres are
// within `rim` texels of it; row by row from y = 0, x rising. A triangle without area reaches
// none.
void triangle_texels(const glm::vec2 (&corners)[3], glm::ivec2 size, float rim,
                     std::vector<TriangleTexel>& out);

}  // namespace salon::painting
