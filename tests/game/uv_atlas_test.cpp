// The texture filled from a mesh's surface in slices: the same texels as filled at once,
// however the triangles are cut.

#include "content/uv_atlas.h"

#include <gtest/gtest.h>

#include "platform/mesh_builders.h"

namespace salon {
namespace {

// Paints a sphere's texture twice, once in a single call and once through a cursor that each call
// returns for the next, and requires every texel to match. Colour depends on surface position
// alone, so a texel written from the wrong place shows up.
glm::u8vec4 colour_of(glm::vec3 at) {
  // Maps -0.5..0.5 to 0..255, so 0 becomes 127; the clamp keeps rounding overshoot from wrapping
  // in a byte.
  const glm::vec3 c = glm::clamp(at + 0.5f, 0.0f, 1.0f) * 255.0f;
  return {static_cast<std::uint8_t>(c.x), static_cast<std::uint8_t>(c.y),
          static_cast<std::uint8_t>(c.z), 255};
}

class SurfaceFillSlicesTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SurfaceFillSlicesTest, FilledInSlicesEqualsFilledAtOnce) {
  auto mesh = meshes::make_sphere(0.5f, 12, 8);
  content::lay_out_uv_atlas(*mesh, 64);
  Texture whole(64, 64, glm::u8vec4(0)), sliced(64, 64, glm::u8vec4(0));
  content::fill_texture_from_surface(*mesh, whole, colour_of);
  // The cursor runs to twice the triangle count.
  const std::size_t pieces = 2 * mesh->triangle_count();
  std::size_t next = 0, slices = 0;
  while (next < pieces) {
    const std::size_t after =
        content::fill_texture_from_surface(*mesh, sliced, colour_of, next, GetParam());
    ASSERT_GT(after, next) << "every slice moves on";
    next = after;
    ++slices;
  }
  EXPECT_EQ(next, pieces);
  EXPECT_GE(slices, pieces / GetParam());
  int filled = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(sliced.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
      // Painted texels have alpha 255 and the background 0.
      filled += whole.pixel(x, y).w != 0;
    }
  EXPECT_GT(filled, 64 * 64 / 4) << "the sphere's islands cover much of the texture";
}

INSTANTIATE_TEST_SUITE_P(TrianglesPerSlice, SurfaceFillSlicesTest, ::testing::Values(1, 5, 64));

}  // namespace
}  // namespace salon
