// A window run whose window has exactly the screen's pixels draws straight into the window,
// depth test and all, and reads back what it drew; at any other size, or with a multisampled
// scene, it keeps a screen of its own, and it goes back and forth as the sizes change. The
// programs prepared for the window are told apart from those for our own framebuffers.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"
#include "platform/mesh_builders.h"

namespace salon::engine {
namespace {

constexpr glm::ivec2 kScreen{90, 160};

std::unique_ptr<GlContext> open_window(int samples = 0) {
  GlContextOptions options;
  options.screen_size = kScreen;
  options.headless = false;  // a window of SDL's offscreen driver under the tests
  options.vsync = false;
  options.samples = samples;
  std::string error;
  auto context = GlContext::create(options, &error);
  EXPECT_NE(context, nullptr) << error;
  return context;
}

// Head on: a red square near the camera over a green one farther off, on blue. Near things
// are drawn first, so only the depth test keeps the green one from covering the red.
struct LayeredScene {
  LayeredScene() {
    view.view = view_matrix(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    view.projection.fov_y_degrees = 60.0f;
    view.projection.near_plane = 0.1f;
    view.projection.far_plane = 100.0f;
    view.clear_color = {0.0f, 0.0f, 1.0f, 1.0f};
    const auto place = [&](const Material& material, float z, float side) {
      DrawItem item;
      item.mesh = quad.get();
      item.material = &material;
      item.model = glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, z}), glm::vec3(side));
      view.items.push_back(item);
    };
    near.set_double_sided(true);
    far.set_double_sided(true);
    place(near, 2.0f, 0.5f);
    place(far, 4.0f, 1.5f);
  }
  std::shared_ptr<Mesh> quad = meshes::make_quad();
  Material near{ShaderKind::Unlit, {1.0f, 0.0f, 0.0f, 1.0f}};
  Material far{ShaderKind::Unlit, {0.0f, 1.0f, 0.0f, 1.0f}};
  View view;
};

void expect_layers(Renderer& renderer, glm::ivec2 size) {
  const auto image = renderer.read_screen();
  ASSERT_EQ(glm::ivec2(image->width(), image->height()), size);
  const glm::ivec2 centre = size / 2;
  EXPECT_EQ(image->pixel(centre.x, centre.y), glm::u8vec4(255, 0, 0, 255)) << "the near square";
  EXPECT_EQ(image->pixel(0, 0), glm::u8vec4(0, 0, 255, 255)) << "the backdrop";
  EXPECT_EQ(image->pixel(size.x - 1, size.y - 1), glm::u8vec4(0, 0, 255, 255));
}

TEST(WindowScreen, IsTheWindowWhileItHasTheScreensPixelsAndItsOwnOtherwise) {
  auto context = open_window();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->drawable_size(), kScreen) << "the window was expected to fit the screen";
  EXPECT_TRUE(context->screen_is_window());
  EXPECT_EQ(context->screen_framebuffer(), 0u);
  Renderer renderer(*context);
  LayeredScene scene;
  renderer.render_scene(scene.view);
  expect_layers(renderer, kScreen);

  // A screen the window does not match has a framebuffer of its own, and back again.
  ASSERT_TRUE(context->set_screen_size({40, 30}));
  EXPECT_FALSE(context->screen_is_window());
  EXPECT_NE(context->screen_framebuffer(), 0u);
  renderer.render_scene(scene.view);
  expect_layers(renderer, {40, 30});
  ASSERT_TRUE(context->set_screen_size(kScreen));
  EXPECT_TRUE(context->screen_is_window());
  renderer.render_scene(scene.view);
  expect_layers(renderer, kScreen);

  // The window resized under a screen that has not followed it yet.
  SDL_SetWindowSize(context->window(), 120, 200);
  ASSERT_EQ(context->drawable_size(), glm::ivec2(120, 200));
  context->follow_window();
  EXPECT_FALSE(context->screen_is_window());
  EXPECT_EQ(context->screen_size(), kScreen);
  renderer.render_scene(scene.view);
  expect_layers(renderer, kScreen);
  SDL_SetWindowSize(context->window(), kScreen.x, kScreen.y);
  context->follow_window();
  EXPECT_TRUE(context->screen_is_window());
  // A scaled scene is stretched into the window.
  context->set_scene_scale(0.75f);
  renderer.render_scene(scene.view);
  expect_layers(renderer, kScreen);
  context->present();  // and a swap of it goes through
  context->set_scene_scale(1.0f);
}

TEST(WindowScreen, AMultisampledSceneKeepsAScreenOfItsOwn) {
  auto context = open_window(4);
  ASSERT_NE(context, nullptr);
  if (context->scene_samples() == 0) GTEST_SKIP() << "this GL driver has no multisampling";
  EXPECT_FALSE(context->screen_is_window());
  Renderer renderer(*context);
  LayeredScene scene;
  renderer.render_scene(scene.view);
  expect_layers(renderer, kScreen);
}

TEST(WindowScreen, ProgramsForTheWindowArePreparedApartAndWarmedUpAhead) {
  auto context = open_window();
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(context->screen_is_window());
  RenderTarget target(16, 16);
  LayeredScene scene;
  View ui = scene.view;
  ui.clear = ClearMode::Nothing;
  const Material label(ShaderKind::UI, glm::vec4(1.0f));
  ui.items.resize(1);
  ui.items[0].material = &label;
  {
    Renderer cold(*context);
    // Our own framebuffers share one format; the window has its own.
    EXPECT_EQ(cold.prepare(scene.view, target), 1) << "one state for both squares";
    EXPECT_EQ(cold.prepare_scene(scene.view, target), 1);
    EXPECT_EQ(cold.prepare_scene(scene.view, target), 0);
    EXPECT_EQ(cold.prepare_screen(ui, target), 1);
    EXPECT_EQ(cold.prepare_screen(ui, target), 0);
  }
  Renderer warm(*context);
  EXPECT_TRUE(warm.warm_up(target, 1e9));
  EXPECT_EQ(warm.prepare_scene(scene.view, target), 0);
  EXPECT_EQ(warm.prepare_screen(ui, target), 0);
}

}  // namespace
}  // namespace salon::engine
