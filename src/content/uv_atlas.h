#pragma once
// Paintable models need every surface point to own its texels. The assembled models reuse
// each primitive's 0..1 UVs, so this lays the primitives out side by side: each connected
// piece of the mesh gets its own cell of a square grid, sized by how big the piece is.

#include <functional>

#include "platform/rendering.h"

namespace salon::content {

// Rewrites the mesh's UVs so no two connected pieces share texels. `texture_size` is the
// paint texture's side in texels, for the padding between cells.
void lay_out_uv_atlas(Mesh& mesh, int texture_size);

// Sets each texel a triangle of the mesh covers in UV space to `colour_at` the mesh-space
// point the texel shows; texels within one texel of a triangle take its nearest point, so
// filtering at a UV island's edge blends in nothing from outside. Other texels stay as they are.
void fill_texture_from_surface(const Mesh& mesh, Texture& texture,
                               const std::function<glm::u8vec4(glm::vec3)>& colour_at);
// The same work cut up: the rims' pass over every triangle, then the insides', as 2 ×
// triangles pieces in order; does `count` of them from `from` and returns where the next
// slice starts (2 × triangles when done). Slices run in order give the same texture.
std::size_t fill_texture_from_surface(const Mesh& mesh, Texture& texture,
                                      const std::function<glm::u8vec4(glm::vec3)>& colour_at,
                                      std::size_t from, std::size_t count);

}  // namespace salon::content
