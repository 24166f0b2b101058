#include "content/uv_atlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "platform/triangle_texels.h"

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

std::size_t fill_texture_from_surface(const Mesh& mesh, Texture& texture,
                                      const std::function<glm::u8vec4(glm::vec3)>& colour_at,
                                      std::size_t from, std::size_t count) {
  const auto& positions = mesh.positions();
  const auto& uvs = mesh.uvs();
  const auto& indices = mesh.indices();
  const int width = texture.width(), height = texture.height();
  const std::size_t triangles = indices.size() / 3;
  const std::size_t all = 2 * triangles;  // the rims' pass, then the insides'
  if (uvs.size() != positions.size() || texture.empty()) return all;
  const glm::vec2 texels(static_cast<float>(width), static_cast<float>(height));
  // Rims first, then insides over them: a texel inside one triangle and beside another shows
  // its own point.
  const std::size_t to = std::min(all, from + std::min(count, all));
  std::vector<painting::TriangleTexel> reached;
  for (std::size_t n = from; n < to; ++n) {
    const bool rims = n < triangles;
    const std::size_t t = 3 * (rims ? n : n - triangles);
    const std::uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
    if (std::max({i[0], i[1], i[2]}) >= positions.size()) continue;
    const glm::vec2 p[3] = {uvs[i[0]] * texels, uvs[i[1]] * texels, uvs[i[2]] * texels};
    painting::triangle_texels(p, {width, height}, rims ? 1.0f : 0.0f, reached);
    for (const painting::TriangleTexel& r : reached) {
      if (rims && r.inside) continue;  // a triangle's own texels come in the second pass
      const glm::vec3& w = r.weights;
      texture.set_pixel(
          r.x, r.y,
          colour_at(positions[i[0]] * w.x + positions[i[1]] * w.y + positions[i[2]] * w.z));
    }
  }
  return to;
}

void fill_texture_from_surface(const Mesh& mesh, Texture& texture,
                               const std::function<glm::u8vec4(glm::vec3)>& colour_at) {
  (void)fill_texture_from_surface(mesh, texture, colour_at, 0, ~std::size_t{0} / 2);
}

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
