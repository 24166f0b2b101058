#pragma once
// Paintable models need every surface point to own its texels. The assembled models reuse
// each primitive's 0..1 UVs, so this lays the primitives out side by side: each connected
// piece of the mesh gets its own cell of a square grid, sized by how big the piece is.

#include "platform/rendering.h"

namespace salon::content {

// Rewrites the mesh's UVs so no two connected pieces share texels. `texture_size` is the
// paint texture's side in texels, for the padding between cells.
void lay_out_uv_atlas(Mesh& mesh, int texture_size);

}  // namespace salon::content
