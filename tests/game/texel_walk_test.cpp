// The two walks over a triangle's texels, the surface fill of the dog's textures and the paint
// atlas, reach the same texels: those whose centre lies in the triangle's UV footprint and a
// one-texel rim around it, each with the surface point it shows. Each case is one mesh on an
// 8×8 texture, drawn as a map of what it reaches, bottom row last: '#' a texel inside a
// triangle, '+' one of the rim, '.' neither.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "content/uv_atlas.h"
#include "engine/painting/texel_atlas.h"
#include "platform/rendering.h"

namespace salon {
namespace {

constexpr int kSide = 8;

struct Case {
  const char* what;
  std::vector<glm::vec2> corners;  // in texels; three a triangle
  const char* map;                 // kSide rows of kSide, the top row first
};

// Corners in texels; each corner's surface point is its own, so the weights show in it.
std::shared_ptr<Mesh> mesh_of(const std::vector<glm::vec2>& corners) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    positions.emplace_back(corners[k], static_cast<float>(k % 3 + 1) * 10.0f);
    uvs.push_back(corners[k] / static_cast<float>(kSide));
    indices.push_back(static_cast<std::uint32_t>(k));
  }
  mesh->set_positions(std::move(positions));
  mesh->set_uvs(std::move(uvs));
  mesh->set_indices(std::move(indices));
  return mesh;
}

std::size_t index_of(int x, int y) { return static_cast<std::size_t>(y * kSide + x); }

std::string map_of(const std::vector<char>& marks) {
  std::string out;
  for (int y = kSide - 1; y >= 0; --y) {
    for (int x = 0; x < kSide; ++x) out += marks[index_of(x, y)];
    out += '\n';
  }
  return out;
}

std::string expected_map(const char* rows) {
  std::string out;
  for (const char* c = rows; *c; ++c)
    if (*c != ' ') out += *c;
  std::string lines;
  for (std::size_t at = 0; at < out.size(); at += kSide) lines += out.substr(at, kSide) + '\n';
  return lines;
}

const Case kCases[] = {
    {"a triangle inside the texture",
     {{1.0f, 1.0f}, {6.0f, 1.5f}, {2.0f, 6.0f}},
     "........"
     ".++....."
     ".+++...."
     ".+#++..."
     "+###++.."
     "+####+.."
     "+#####+."
     "++++++.."},
    {"the same triangle wound the other way",
     {{1.0f, 1.0f}, {2.0f, 6.0f}, {6.0f, 1.5f}},
     "........"
     ".++....."
     ".+++...."
     ".+#++..."
     "+###++.."
     "+####+.."
     "+#####+."
     "++++++.."},
    {"edges through a row and a column of texel centres",
     {{1.5f, 1.5f}, {5.5f, 1.5f}, {1.5f, 5.5f}},
     "........"
     ".+......"
     "+#+....."
     "+##+...."
     "+###+..."
     "+####+.."
     "+#####+."
     ".+++++.."},
    {"a sliver along a row of centres",
     {{0.5f, 3.5f}, {7.5f, 3.5f}, {7.5f, 3.55f}},
     "........"
     "........"
     "........"
     "++++++++"
     "########"
     "++++++++"
     "........"
     "........"},
    {"a sliver between the centres",
     {{0.2f, 3.7f}, {7.8f, 3.7f}, {7.8f, 3.9f}},
     "........"
     "........"
     "........"
     "++++++++"
     "++++++++"
     "........"
     "........"
     "........"},
    {"corners in a line: no area, nothing",
     {{1.0f, 1.0f}, {4.0f, 4.0f}, {7.0f, 7.0f}},
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"},
    {"two corners on one point: nothing",
     {{2.0f, 2.0f}, {2.0f, 2.0f}, {6.0f, 5.0f}},
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"},
    {"a triangle smaller than a texel round one centre",
     {{3.3f, 3.3f}, {3.8f, 3.4f}, {3.4f, 3.8f}},
     "........"
     "........"
     "........"
     "...+...."
     "..+#+..."
     "...+...."
     "........"
     "........"},
    {"a triangle past the texture's edges is cut at them",
     {{-3.0f, -2.0f}, {5.0f, -2.0f}, {-3.0f, 6.0f}},
     "........"
     "........"
     "........"
     "........"
     "+......."
     "#+......"
     "##+....."
     "###+...."},
    {"two triangles sharing an edge through centres",
     {{1.5f, 1.5f}, {6.5f, 1.5f}, {1.5f, 6.5f}, {6.5f, 1.5f}, {6.5f, 6.5f}, {1.5f, 6.5f}},
     ".++++++."
     "+######+"
     "+######+"
     "+######+"
     "+######+"
     "+######+"
     "+######+"
     ".++++++."},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class TexelWalkTest : public ::testing::TestWithParam<Case> {};

TEST_P(TexelWalkTest, TheFillAndTheAtlasReachTheSameTexelsWithTheSamePoints) {
  const Case& c = GetParam();
  const auto mesh = mesh_of(c.corners);

  const auto atlas = engine::build_texel_atlas(mesh, kSide, kSide);
  std::vector<char> atlas_marks(kSide * kSide, '.');
  // Each texel's points in the atlas: one a triangle that reaches it.
  std::vector<std::vector<glm::vec3>> atlas_points(kSide * kSide);
  for (const engine::AtlasGroup& group : atlas->groups)
    for (const engine::AtlasSample& s : group.samples) {
      atlas_marks[s.texel] = atlas->covered[s.texel] ? '#' : '+';
      atlas_points[s.texel].push_back(s.position);
    }
  EXPECT_EQ(map_of(atlas_marks), expected_map(c.map)) << c.what << ": the atlas";

  // The fill's colour names the call that set the texel, so its point can be looked up.
  std::vector<glm::vec3> points;
  Texture texture(kSide, kSide, glm::u8vec4(0));
  content::fill_texture_from_surface(*mesh, texture, [&points](glm::vec3 at) {
    points.push_back(at);
    const auto n = static_cast<std::uint32_t>(points.size());
    return glm::u8vec4(n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff, 255);
  });
  std::vector<char> fill_marks(kSide * kSide, '.');
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const glm::u8vec4 px = texture.pixel(x, y);
      if (px.w == 0) continue;
      const std::uint32_t call = px.x | (px.y << 8) | (px.z << 16);
      ASSERT_GE(call, 1u);
      ASSERT_LE(call, points.size());
      const glm::vec3 at = points[call - 1];
      fill_marks[index_of(x, y)] = atlas->covered[index_of(x, y)] ? '#' : '+';
      // Where triangles meet, the fill shows one of their points.
      const auto& in_atlas = atlas_points[index_of(x, y)];
      EXPECT_NE(std::find(in_atlas.begin(), in_atlas.end(), at), in_atlas.end())
          << c.what << " at " << x << "," << y;
      if (c.corners.size() == 3) {
        EXPECT_EQ(in_atlas.size(), 1u) << c.what << " at " << x << "," << y;
      }
      // The surface point's xy is where it lies in texels.
      const glm::vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float off = glm::length(glm::vec2(at) - centre);
      if (atlas->covered[index_of(x, y)]) {
        EXPECT_LT(off, 1e-4f) << c.what << " at " << x << "," << y << ": its own centre";
      } else {
        EXPECT_LE(off, 1.0f + 1e-4f) << c.what << " at " << x << "," << y << ": a rim's edge";
      }
    }
  EXPECT_EQ(map_of(fill_marks), expected_map(c.map)) << c.what << ": the fill";
}

INSTANTIATE_TEST_SUITE_P(Triangles, TexelWalkTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace salon
