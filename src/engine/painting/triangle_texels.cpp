#include "platform/triangle_texels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace salon::painting {
namespace {

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Barycentric weights of q in the triangle p, whose doubled signed area is `area`.
glm::vec3 barycentric(glm::vec2 q, const glm::vec2 (&p)[3], float area) {
  const float beta = cross2(q - p[0], p[2] - p[0]) / area;
  const float gamma = cross2(p[1] - p[0], q - p[0]) / area;
  return {1.0f - beta - gamma, beta, gamma};
}

// The nearest point to q on the triangle's edges, and its squared distance.
std::pair<glm::vec2, float> nearest_on_edges(glm::vec2 q, const glm::vec2 (&p)[3]) {
  glm::vec2 best{0.0f};
  float best_d2 = INFINITY;
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 a = p[i], ab = p[(i + 1) % 3] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 on = a + ab * t;
    if (const float d2 = glm::dot(q - on, q - on); d2 < best_d2) {
      best_d2 = d2;
      best = on;
    }
  }
  return {best, best_d2};
}

}  // namespace

void triangle_texels(const glm::vec2 (&corners)[3], glm::ivec2 size, float rim,
                     std::vector<TriangleTexel>& out) {
  out.clear();
  const glm::vec2(&p)[3] = corners;
  const float area = cross2(p[1] - p[0], p[2] - p[0]);
  if (std::abs(area) < 1e-9f) return;  // no footprint in the texture
  const float reach = std::max(rim, 0.0f);
  const glm::vec2 lo = glm::min(p[0], glm::min(p[1], p[2])) - reach;
  const glm::vec2 hi = glm::max(p[0], glm::max(p[1], p[2])) + reach;
  const int x0 = std::max(0, static_cast<int>(std::ceil(lo.x - 0.5f)));
  const int y0 = std::max(0, static_cast<int>(std::ceil(lo.y - 0.5f)));
  const int x1 = std::min(size.x - 1, static_cast<int>(std::floor(hi.x - 0.5f)));
  const int y1 = std::min(size.y - 1, static_cast<int>(std::floor(hi.y - 0.5f)));
  // A centre further outside an edge's line than the rim is further still from the triangle,
  // so it is passed over without a search for its nearest edge point. Its distance from the
  // line is minus its weight for the opposite corner times that corner's height over the
  // edge. The slack keeps every texel the full search would take.
  const float height_over[3] = {std::abs(area) / glm::length(p[2] - p[1]),
                                std::abs(area) / glm::length(p[0] - p[2]),
                                std::abs(area) / glm::length(p[1] - p[0])};
  const float beyond = reach + 0.01f;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 q(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      glm::vec3 w = barycentric(q, p, area);
      // A little slack, so an edge through a centre gives the texel to both its triangles.
      const bool inside = w.x >= -1e-5f && w.y >= -1e-5f && w.z >= -1e-5f;
      if (!inside) {
        if (reach <= 0.0f) continue;
        if (-w.x * height_over[0] > beyond || -w.y * height_over[1] > beyond ||
            -w.z * height_over[2] > beyond)
          continue;
        const auto [on, d2] = nearest_on_edges(q, p);
        if (d2 > reach * reach) continue;
        w = glm::clamp(barycentric(on, p, area), 0.0f, 1.0f);
        w /= w.x + w.y + w.z;
      }
      out.push_back({x, y, w, inside});
    }
}

}  // namespace salon::painting
