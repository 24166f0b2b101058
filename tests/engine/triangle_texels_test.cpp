// The one walk over a triangle's texels: what it reaches, in which order, and the point each
// texel shows, checked against the geometry itself.

#include "platform/triangle_texels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace salon {
namespace {

using painting::TriangleTexel;

glm::vec2 point_of(const glm::vec2 (&p)[3], glm::vec3 w) {
  return p[0] * w.x + p[1] * w.y + p[2] * w.z;
}

// The distance from q to the nearest point of the segment ab.
float distance_to_segment(glm::vec2 q, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(q - (a + ab * t));
}

float distance_to_edges(glm::vec2 q, const glm::vec2 (&p)[3]) {
  return std::min({distance_to_segment(q, p[0], p[1]), distance_to_segment(q, p[1], p[2]),
                   distance_to_segment(q, p[2], p[0])});
}

bool contains(const glm::vec2 (&p)[3], glm::vec2 q) {
  const auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  const float d0 = side(p[0], p[1], q), d1 = side(p[1], p[2], q), d2 = side(p[2], p[0], q);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

struct Case {
  const char* what;
  glm::vec2 corners[3];
  glm::ivec2 size;
  float rim;
};

TEST(TriangleTexels, EachTexelOnceInRowOrderWithThePointItShows) {
  const Case cases[] = {
      {"a triangle with a rim", {{1.2f, 0.7f}, {13.0f, 3.3f}, {4.1f, 9.8f}}, {16, 12}, 1.0f},
      {"wound the other way", {{1.2f, 0.7f}, {4.1f, 9.8f}, {13.0f, 3.3f}}, {16, 12}, 1.0f},
      {"insides only", {{1.2f, 0.7f}, {13.0f, 3.3f}, {4.1f, 9.8f}}, {16, 12}, 0.0f},
      {"a wider rim", {{5.0f, 5.0f}, {9.0f, 5.5f}, {6.0f, 8.0f}}, {16, 16}, 2.5f},
      {"cut by a texture narrower than it",
       {{-4.0f, 1.0f}, {20.0f, 2.0f}, {3.0f, 30.0f}},
       {8, 6},
       1.0f},
  };
  for (const Case& c : cases) {
    std::vector<TriangleTexel> out{{99, 99, glm::vec3(0.0f), true}};  // replaced, not added to
    painting::triangle_texels(c.corners, c.size, c.rim, out);
    ASSERT_FALSE(out.empty()) << c.what;
    // Row by row from the bottom, x rising, each texel once: exactly those the geometry says.
    std::size_t next = 0;
    for (int y = 0; y < c.size.y; ++y)
      for (int x = 0; x < c.size.x; ++x) {
        const glm::vec2 q(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        const bool inside = contains(c.corners, q);
        const float off = distance_to_edges(q, c.corners);
        // Texels within a hair of the edge or the rim may go either way.
        if (std::abs(off) < 1e-3f || std::abs(off - c.rim) < 1e-3f) {
          if (next < out.size() && out[next].x == x && out[next].y == y) ++next;
          continue;
        }
        const bool reached = inside || off < c.rim;
        if (!reached) continue;
        ASSERT_LT(next, out.size()) << c.what << ": " << x << "," << y << " missing";
        const TriangleTexel& t = out[next++];
        ASSERT_EQ(glm::ivec2(t.x, t.y), glm::ivec2(x, y)) << c.what;
        EXPECT_EQ(t.inside, inside) << c.what << " at " << x << "," << y;
        EXPECT_NEAR(t.weights.x + t.weights.y + t.weights.z, 1.0f, 1e-5f) << c.what;
        const glm::vec2 shown = point_of(c.corners, t.weights);
        if (inside) {
          EXPECT_LT(glm::length(shown - q), 1e-4f) << c.what << " at " << x << "," << y;
        } else {
          // The nearest point of the edges, on them.
          EXPECT_GE(std::min({t.weights.x, t.weights.y, t.weights.z}), 0.0f) << c.what;
          EXPECT_NEAR(glm::length(shown - q), off, 1e-4f) << c.what << " at " << x << "," << y;
        }
      }
    EXPECT_EQ(next, out.size()) << c.what << ": texels outside its reach";
  }
}

TEST(TriangleTexels, ATriangleWithoutAreaReachesNothing) {
  const glm::vec2 lines[][3] = {{{1.0f, 1.0f}, {4.0f, 4.0f}, {7.0f, 7.0f}},
                                {{2.5f, 2.5f}, {2.5f, 2.5f}, {6.0f, 5.0f}},
                                {{3.5f, 3.5f}, {3.5f, 3.5f}, {3.5f, 3.5f}}};
  for (const auto& corners : lines) {
    std::vector<TriangleTexel> out(3);
    painting::triangle_texels(corners, {8, 8}, 1.0f, out);
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
}  // namespace salon
