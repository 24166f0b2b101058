// What a camera sees: colours, the camera convention, projections and clears.

#include <glm/gtc/quaternion.hpp>

#include "render_fixture.h"

namespace salon::engine::testing {
namespace {

// Draws small scenes offscreen and checks the pixels read back. A test builds a View with
// camera_at, pushes items that only point at its local mesh and material, draws, and then either
// probes single pixels or reduces the image to a Coverage. Coverage tells how many pixels differ
// from the clear colour, where their mean lies and which box encloses them. Pixel y runs up, so a
// higher centroid means higher in the view.
struct Coverage {
  int count = 0;
  glm::vec2 centroid{0.0f};
  // The box starts inverted so that the first covered pixel sets both corners. It stays inverted
  // when nothing is covered, so check count before using it.
  glm::ivec2 min{1 << 20}, max{-1};
};

// Where the image differs from its clear colour.
Coverage coverage(const Texture& image, glm::u8vec4 clear) {
  Coverage c;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!near_color(image.pixel(x, y), clear, 3)) {
        ++c.count;
        c.centroid += glm::vec2(x, y);
        c.min = glm::min(c.min, glm::ivec2(x, y));
        c.max = glm::max(c.max, glm::ivec2(x, y));
      }
  // Averages pixel indices, not pixel edges: an evenly covered 64-pixel row gives 31.5. Without
  // the guard an empty image would divide by zero; with it the centroid stays at the origin.
  if (c.count > 0) c.centroid /= static_cast<float>(c.count);
  return c;
}

using RenderDraw = RenderTest;

TEST_F(RenderDraw, BoxShowsItsLitColourAndTheCornerTheClearColour) {
  const auto box = make_box();
  const Material material(ShaderKind::ToonLit, {0.8f, 0.3f, 0.2f, 1.0f});
  View view = camera_at({0, 0, 0});
  view.lighting = head_on_light();
  view.items.push_back(item(*box, material, {0, 0, 3}));

  const auto image = draw(view);
  ASSERT_EQ(image->width(), 64);
  ASSERT_EQ(image->height(), 64);
  // The light hits the near face head-on, so the centre should show the material's own colour: a
  // red of 0.8 reads as 204, give or take 2.
  EXPECT_TRUE(near_color(image->pixel(32, 32), to_u8(material.color())));
  EXPECT_TRUE(near_color(image->pixel(0, 0), to_u8(view.clear_color)));
  EXPECT_TRUE(near_color(image->pixel(63, 63), to_u8(view.clear_color)));
}

TEST_F(RenderDraw, CameraLooksAlongLocalPlusZWithPlusXRightAndPlusYUp) {
  const auto box = make_box(glm::vec3(0.6f));
  const Material material(ShaderKind::Unlit, {1, 1, 0, 1});
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  struct Case {
    const char* what;
    glm::quat camera_rotation;
    glm::vec3 object;  // world position; the camera sits at the origin
    int expect;        // 0 unseen, 1 right, 2 left, 3 up, 4 down, 5 centre
  };
  const Case cases[] = {
      {"ahead", glm::quat(1, 0, 0, 0), {0, 0, 5}, 5},
      {"to its +x", glm::quat(1, 0, 0, 0), {1.5f, 0, 5}, 1},
      {"to its -x", glm::quat(1, 0, 0, 0), {-1.5f, 0, 5}, 2},
      {"to its +y", glm::quat(1, 0, 0, 0), {0, 1.5f, 5}, 3},
      {"to its -y", glm::quat(1, 0, 0, 0), {0, -1.5f, 5}, 4},
      {"behind", glm::quat(1, 0, 0, 0), {0, 0, -5}, 0},
      // Turned 90° about y, it looks along world +x and its right is world -z.
      {"turned, ahead", turned, {5, 0, 0}, 5},
      {"turned, to its +x", turned, {5, 0, -1.5f}, 1},
      {"turned, old ahead is now unseen", turned, {0, 0, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View view = camera_at({0, 0, 0});
    // Replaces only the view matrix, keeping the projection and clear colour that camera_at set.
    view.view = view_matrix(glm::vec3(0.0f), c.camera_rotation);
    view.items.push_back(item(*box, material, c.object));
    const auto image = draw(view);
    const Coverage seen = coverage(*image, to_u8(view.clear_color));
    if (c.expect == 0) {
      EXPECT_EQ(seen.count, 0);
      continue;
    }
    // An empty coverage has its centroid at the origin, which would pass for an offset of -31.5 on
    // both axes.
    ASSERT_GT(seen.count, 0);
    // Pixel indices run from 0 to 63, so 31.5 is the image's centre. An object 1.5 units aside at
    // depth 5 lands about 16 to 18 pixels away, well past the 8 asked for below.
    const glm::vec2 d = seen.centroid - glm::vec2(31.5f);
    switch (c.expect) {
      case 1:
        EXPECT_GT(d.x, 8.0f);
        EXPECT_NEAR(d.y, 0.0f, 1.0f);
        break;
      case 2:
        EXPECT_LT(d.x, -8.0f);
        EXPECT_NEAR(d.y, 0.0f, 1.0f);
        break;
      case 3:
        EXPECT_GT(d.y, 8.0f);
        EXPECT_NEAR(d.x, 0.0f, 1.0f);
        break;
      case 4:
        EXPECT_LT(d.y, -8.0f);
        EXPECT_NEAR(d.x, 0.0f, 1.0f);
        break;
      default:
        EXPECT_NEAR(d.x, 0.0f, 1.0f);
        EXPECT_NEAR(d.y, 0.0f, 1.0f);
        break;
    }
  }
}

TEST_F(RenderDraw, OrthographicHalfHeightSetsTheScaleAtAnyDistance) {
  const auto box = make_box();  // 1 unit tall
  const Material material(ShaderKind::Unlit, {1, 1, 1, 1});
  for (float distance : {3.0f, 30.0f}) {
    SCOPED_TRACE(distance);
    View view = camera_at({0, 0, 0});
    view.projection.orthographic = true;
    view.projection.half_height = 2.0f;  // 4 units over 64 pixels: the box spans 16
    view.items.push_back(item(*box, material, {0, 0, distance}));
    const Coverage seen = coverage(*draw(view), to_u8(view.clear_color));
    // The box's edges at -0.5 and 0.5 fall on pixel edges 24 and 40, covering indices 24 to 39;
    // the + 1 counts both ends.
    EXPECT_EQ(seen.max.y - seen.min.y + 1, 16);
    EXPECT_EQ(seen.max.x - seen.min.x + 1, 16);
    EXPECT_EQ(seen.count, 16 * 16);
  }
}

TEST_F(RenderDraw, ScreenIsTheGamesSizeAndKeepsShapesSquare) {
  const auto box = make_box();
  const Material material(ShaderKind::Unlit, {0, 1, 0, 1});
  View view = camera_at({0, 0, 0});
  // The near face is 3.5 units away, where 60 degrees shows about 4.04 units over 160 rows, so it
  // should span about 40 pixels each way.
  view.items.push_back(item(*box, material, {0, 0, 4}));
  renderer().render(view);

  const auto shot = renderer().read_screen();
  ASSERT_EQ(shot->width(), kScreen.x);
  ASSERT_EQ(shot->height(), kScreen.y);
  const Coverage seen = coverage(*shot, to_u8(view.clear_color));
  ASSERT_GT(seen.count, 0);
  // The portrait aspect is taken into account: a cube face seen head-on stays square.
  EXPECT_NEAR(seen.max.x - seen.min.x, seen.max.y - seen.min.y, 1);
  EXPECT_NEAR(seen.centroid.x, (kScreen.x - 1) / 2.0f, 0.6f);
  EXPECT_NEAR(seen.centroid.y, (kScreen.y - 1) / 2.0f, 0.6f);
}

TEST_F(RenderDraw, ClearsAreOpaqueAndDepthOnlyKeepsTheImage) {
  RenderTarget target(16, 16);
  View first = camera_at({0, 0, 0}, {1.0f, 0.0f, 0.0f, 0.0f});  // asks for see-through red
  renderer().render(first, target);
  EXPECT_EQ(renderer().read_pixels(target)->pixel(3, 3), glm::u8vec4(255, 0, 0, 255));

  // An opaque blue that would show if this pass cleared colour; it has no items, so the red must
  // survive from the first render.
  View overlay = camera_at({0, 0, 0}, {0.0f, 0.0f, 1.0f, 1.0f});
  overlay.clear = ClearMode::DepthOnly;
  renderer().render(overlay, target);
  EXPECT_EQ(renderer().read_pixels(target)->pixel(3, 3), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(RenderDraw, ViewportDrawsIntoItsPartOfTheTargetOnly) {
  RenderTarget target(32, 32);
  View whole = camera_at({0, 0, 0}, {0, 0, 0, 1});
  renderer().render(whole, target);
  View right_half = camera_at({0, 0, 0}, {1, 1, 1, 1});
  // Fractions of the target as x, y, width and height: here columns 16 to 31 of 32, over the full
  // height.
  right_half.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
  renderer().render(right_half, target);
  const auto image = renderer().read_pixels(target);
  // Column 8 is still black from the first pass, which shows that the white clear stopped at the
  // viewport's edge.
  EXPECT_EQ(image->pixel(8, 16), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(image->pixel(24, 16), glm::u8vec4(255, 255, 255, 255));
}

}  // namespace
}  // namespace salon::engine::testing
