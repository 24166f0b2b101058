#include "content/uv_atlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace salon::content {
namespace {

struct Pieces {
  std::vector<std::uint32_t> of_vertex;  // piece index per vertex
  std::uint32_t count = 0;
};

std::uint32_t root(std::vector<std::uint32_t>& parent, std::uint32_t v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

// Pieces are the mesh's connected components: the assembly never shares a vertex between
// two primitives, and a primitive's triangles are joined by their shared vertices.
Pieces find_pieces(const Mesh& mesh) {
  const auto n = static_cast<std::uint32_t>(mesh.vertex_count());
  std::vector<std::uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  const auto& idx = mesh.indices();
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
    for (int k = 1; k < 3; ++k) {
      const std::uint32_t a = root(parent, idx[t]), b = root(parent, idx[t + k]);
      if (a != b) parent[b] = a;
    }
  Pieces p;
  p.of_vertex.assign(n, 0);
  std::vector<std::uint32_t> number(n, UINT32_MAX);
  for (std::uint32_t v = 0; v < n; ++v) {
    const std::uint32_t r = root(parent, v);
    if (number[r] == UINT32_MAX) number[r] = p.count++;
    p.of_vertex[v] = number[r];
  }
  return p;
}

}  // namespace

void lay_out_uv_atlas(Mesh& mesh, int texture_size) {
  const Pieces pieces = find_pieces(mesh);
  if (pieces.count == 0) return;
  std::vector<glm::vec2> uvs = mesh.uvs();
  uvs.resize(mesh.vertex_count(), glm::vec2(0.5f));

  // Bigger pieces get bigger cells: a piece's weight is its bounding box's largest face,
  // and each piece gets a whole number of grid cells on a side (shelf packing by size).
  std::vector<glm::vec3> lo(pieces.count, glm::vec3(1e9f)), hi(pieces.count, glm::vec3(-1e9f));
  for (std::size_t v = 0; v < mesh.vertex_count(); ++v) {
    lo[pieces.of_vertex[v]] = glm::min(lo[pieces.of_vertex[v]], mesh.positions()[v]);
    hi[pieces.of_vertex[v]] = glm::max(hi[pieces.of_vertex[v]], mesh.positions()[v]);
  }
  std::vector<float> extent(pieces.count);
  for (std::uint32_t i = 0; i < pieces.count; ++i) {
    const glm::vec3 e = hi[i] - lo[i];
    extent[i] = std::max({e.x, e.y, e.z});
  }
  const float smallest = std::max(1e-4f, *std::min_element(extent.begin(), extent.end()));
  std::vector<int> span(pieces.count);
  int cells = 0;
  for (std::uint32_t i = 0; i < pieces.count; ++i) {
    span[i] = std::clamp(static_cast<int>(std::lround(extent[i] / smallest)), 1, 4);
    cells += span[i] * span[i];
  }
  int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cells) * 1.25f))));

  // Shelves: largest first, left to right, a new row when the row is full.
  std::vector<std::uint32_t> order(pieces.count);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return span[a] > span[b]; });
  std::vector<glm::ivec2> cell(pieces.count);
  for (;; ++side) {
    int x = 0, y = 0, row = 0;
    bool fits = true;
    for (std::uint32_t i : order) {
      if (x + span[i] > side) {
        x = 0;
        y += row;
        row = 0;
      }
      if (y + span[i] > side) {
        fits = false;
        break;
      }
      cell[i] = {x, y};
      x += span[i];
      row = std::max(row, span[i]);
    }
    if (fits) break;
  }

  const float unit = 1.0f / static_cast<float>(side);
  const float pad = 2.0f / static_cast<float>(std::max(texture_size, 1));
  for (std::size_t v = 0; v < uvs.size(); ++v) {
    const std::uint32_t i = pieces.of_vertex[v];
    const float size = unit * static_cast<float>(span[i]);
    const glm::vec2 origin = glm::vec2(cell[i]) * unit;
    uvs[v] = origin + glm::vec2(pad) + glm::clamp(uvs[v], 0.0f, 1.0f) * (size - 2.0f * pad);
  }
  mesh.set_uvs(std::move(uvs));
}

}  // namespace salon::content
