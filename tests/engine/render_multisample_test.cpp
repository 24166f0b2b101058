// The multisampled scene: its slanted edges come out smoothed into the screen, the UI drawn
// after it stays on top, it follows a resize, and a context without it draws hard edges.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"

namespace salon::engine {
namespace {

std::unique_ptr<GlContext> open_context(int samples, glm::ivec2 size = {64, 64}) {
  GlContextOptions options;
  options.screen_size = size;
  options.headless = true;
  options.samples = samples;
  std::string error;
  auto context = GlContext::create(options, &error);
  EXPECT_NE(context, nullptr) << error;
  return context;
}

// A white triangle with a steep slanted edge across a black backdrop, seen head on.
struct SlantedScene {
  SlantedScene() {
    mesh.set_positions({{-0.9f, -0.9f, 0.0f}, {0.3f, 0.9f, 0.0f}, {0.9f, -0.9f, 0.0f}});
    mesh.set_indices({0, 1, 2});
    material.set_double_sided(true);
    view.view = view_matrix(glm::vec3(0.0f, 0.0f, -2.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    view.projection.orthographic = true;
    view.projection.half_height = 1.0f;
    view.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
    DrawItem item;
    item.mesh = &mesh;
    item.material = &material;
    view.items.push_back(item);
  }
  Mesh mesh;
  Material material{ShaderKind::Unlit, glm::vec4(1.0f)};
  View view;
};

// Pixels between the backdrop and the triangle: neither black nor white.
int blended_pixels(const Texture& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int r = image.pixel(x, y).x;
      if (r > 8 && r < 247) ++count;
    }
  return count;
}

TEST(MultisampledScene, SmoothsSlantedEdgesWhereWithoutItTheyAreHard) {
  SlantedScene scene;
  {
    auto plain = open_context(0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->scene_samples(), 0);
    Renderer renderer(*plain);
    renderer.render_scene(scene.view);
    EXPECT_EQ(blended_pixels(*renderer.read_screen()), 0);
  }
  auto context = open_context(4);
  ASSERT_NE(context, nullptr);
  if (context->scene_samples() == 0) GTEST_SKIP() << "this GL driver has no multisampling";
  EXPECT_GE(context->scene_samples(), 2);
  Renderer renderer(*context);
  renderer.render_scene(scene.view);
  const auto image = renderer.read_screen();
  // Both slanted edges run some 60 pixels each; most of their pixels are partly covered.
  EXPECT_GT(blended_pixels(*image), 40);
  EXPECT_EQ(image->pixel(40, 20).x, 255);  // well inside the triangle
  EXPECT_EQ(image->pixel(2, 60).x, 0);     // well outside it

  // The UI drawn after the scene lands over it, in the screen itself.
  View ui;
  ui.clear = ClearMode::DepthOnly;
  ui.projection = scene.view.projection;
  ui.view = scene.view.view;
  Mesh quad;
  quad.set_positions({{-0.95f, 0.6f, 0}, {-0.6f, 0.95f, 0}, {-0.6f, 0.6f, 0}, {-0.95f, 0.95f, 0}});
  quad.set_indices({0, 1, 2, 0, 3, 1});
  const Material red(ShaderKind::UI, {1.0f, 0.0f, 0.0f, 1.0f});
  DrawItem patch;
  patch.mesh = &quad;
  patch.material = &red;
  ui.items.push_back(patch);
  renderer.render_scene(scene.view);
  renderer.render(ui);
  const auto over = renderer.read_screen();
  EXPECT_EQ(over->pixel(6, 58), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(over->pixel(40, 20), glm::u8vec4(255, 255, 255, 255));

  // A new screen size brings a multisampled scene of that size.
  ASSERT_TRUE(context->set_screen_size({48, 80}));
  EXPECT_GE(context->scene_samples(), 2);
  renderer.render_scene(scene.view);
  const auto resized = renderer.read_screen();
  ASSERT_EQ(resized->width(), 48);
  ASSERT_EQ(resized->height(), 80);
  EXPECT_GT(blended_pixels(*resized), 40);
}

}  // namespace
}  // namespace salon::engine
