// The 3D scene drawn smaller than the screen: stretched over the whole screen with soft
// edges, while the UI drawn over it keeps the screen's own pixels, photos keep their own size
// and detail, and a run that follows the frames' cost shrinks the scene when frames are dear.
// Real GL on SDL's offscreen driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "platform/camera.h"
#include "platform/mesh_builders.h"
#include "platform/renderers.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace salon {
namespace {

constexpr glm::vec4 kMint{0.75f, 0.91f, 0.86f, 1.0f};
constexpr glm::vec4 kCoral{1.0f, 0.48f, 0.42f, 1.0f};
constexpr glm::ivec2 kScreen{270, 480};

// The wall clock the frames are timed by, which only DearFrames moves on.
double g_test_wall_ms = 1000.0;

// Makes every frame cost too much, as a software GPU's frame would: 80 ms of the wall clock at
// the screen's size, less with the scene's pixels. The time is made up, not slept: the frames
// cost exactly that whatever the machine is doing.
class DearFrames : public ComponentOf<DearFrames> {
 public:
  void Update() override {
    const engine::GlContext& context = engine::RenderSystem::current()->context();
    const glm::vec2 share = glm::vec2(context.scene_size()) / glm::vec2(context.screen_size());
    g_test_wall_ms += 80.0 * share.x * share.y;
  }
};

class SceneScaleTest : public test::EngineTest {
 protected:
  void configure(engine::EngineConfig& config) override {
    config.screen_width = screen().x;
    config.screen_height = screen().y;
  }
  [[nodiscard]] virtual glm::ivec2 screen() const { return kScreen; }
  engine::RenderSystem* install(float scene_scale) {
    engine::GlContextOptions options;
    options.screen_size = screen();
    options.headless = true;
    options.scene_scale = scene_scale;
    auto& system = engine->add_system<engine::RenderSystem>(options);
    EXPECT_TRUE(system.ready()) << system.error();
    return system.ready() ? &system : nullptr;
  }

  // A coral slab over the left part of a mint backdrop, its right edge upright and between
  // two pixels of the half-size scene; black text over the mint on the right.
  void build(bool dear = false) {
    start_scene([dear] {
      GameObject& eye = create_object("Main");
      auto& camera = eye.add_component<Camera>();
      camera.is_main = true;
      camera.orthographic = true;
      camera.orthographic_size = 1.0f;
      camera.clear_color = kMint;
      if (dear) eye.add_component<DearFrames>();
      GameObject& slab = create_object("Slab");
      slab.transform().set_position({-0.6f, 0.0f, 5.0f});
      slab.transform().set_local_scale({0.77f, 1.0f, 1.0f});
      auto& r = slab.add_component<MeshRenderer>();
      r.mesh = meshes::make_box();
      r.shared_material = std::make_shared<Material>(ShaderKind::Unlit, kCoral);
      GameObject& canvas = create_object("Canvas");
      canvas.add_component<UICanvas>();
      GameObject& label = create_object("Label", &canvas);
      auto& rect = label.add_component<RectElement>();
      rect.size = {400, 400};
      rect.anchored_position = {250, 0};
      auto& text = label.add_component<Text>();
      text.text = "$8";
      text.font_size = 260;
      text.color = {0, 0, 0, 1};
    });
    run_frames(2);
  }
};

bool same_pixels(const Texture& a, const Texture& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin());
}

// Pixels of a row that are neither the slab's coral nor the backdrop's mint: the slab's edge
// blended with the backdrop.
int blended_in_row(const Texture& image, int y, int x_end) {
  int count = 0;
  for (int x = 0; x < x_end; ++x) {
    const glm::ivec4 p(image.pixel(x, y));
    const auto is = [&](glm::vec4 c) {
      return glm::all(
          glm::lessThanEqual(glm::abs(p - glm::ivec4(glm::round(c * 255.0f))), glm::ivec4(3)));
    };
    if (!is(kMint) && !is(kCoral)) ++count;
  }
  return count;
}

TEST_F(SceneScaleTest, AHalfSizeSceneIsStretchedSoftWhileTheUIKeepsTheScreensPixels) {
  engine::RenderSystem* render = install(1.0f);
  ASSERT_TRUE(render);
  EXPECT_EQ(render->scene_scaler(), nullptr);  // held: nothing follows the cost
  build();
  const auto full = rendering::capture_screen();
  ASSERT_TRUE(full);
  const auto photo_full = rendering::render_camera(*Camera::main(), 128, 128);

  render->context().set_scene_scale(0.5f);
  EXPECT_EQ(render->context().scene_size(), kScreen / 2);
  run_frames(1);
  const auto half = rendering::capture_screen();
  ASSERT_TRUE(half);
  ASSERT_EQ(half->width(), kScreen.x);
  ASSERT_EQ(half->height(), kScreen.y);

  // The whole screen shows the scene, not a corner of it, up to its last row and column:
  // the backdrop on the right and at the top, nothing from outside the scene's pixels.
  for (const glm::ivec2 at :
       {glm::ivec2(kScreen.x - 1, kScreen.y - 1), glm::ivec2(kScreen.x - 1, 0),
        glm::ivec2(kScreen.x - 1, kScreen.y / 3), glm::ivec2(120, kScreen.y - 1),
        glm::ivec2(10, 10)}) {
    SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
    EXPECT_EQ(half->pixel(at.x, at.y), full->pixel(at.x, at.y));
  }
  // The slab's edge: hard at the screen's pixels, blended where the scene was stretched.
  int hard = 0, soft = 0;
  for (int y = 20; y < kScreen.y - 20; y += 10) {
    hard += blended_in_row(*full, y, kScreen.x / 2);
    soft += blended_in_row(*half, y, kScreen.x / 2);
  }
  EXPECT_EQ(hard, 0);
  EXPECT_GE(soft, 40);

  // The text on the right half comes out the same pixel for pixel: the UI is drawn at the
  // screen's own pixels over the stretched scene.
  int ink = 0, differing = 0;
  for (int y = 0; y < kScreen.y; ++y)
    for (int x = kScreen.x / 2 + 20; x < kScreen.x; ++x) {
      if (full->pixel(x, y).x < 100) ++ink;
      if (full->pixel(x, y) != half->pixel(x, y)) ++differing;
    }
  EXPECT_GT(ink, 500);
  EXPECT_EQ(differing, 0);

  // A photo camera draws at its own size and detail, whatever the screen's scene does.
  const auto photo_half = rendering::render_camera(*Camera::main(), 128, 128);
  ASSERT_TRUE(photo_full && photo_half);
  EXPECT_TRUE(same_pixels(*photo_half, *photo_full));

  // Back at full size, the screen is as it was.
  render->context().set_scene_scale(1.0f);
  run_frames(1);
  EXPECT_TRUE(same_pixels(*rendering::capture_screen(), *full));
}

TEST_F(SceneScaleTest, ByDefaultOnlyAGpuFollowsTheCost) {
  engine::RenderSystem* render = install(engine::GlContextOptions::kSceneScaleOnGpu);
  ASSERT_TRUE(render);
  render->context().make_current();
  const bool software = engine::GlContext::software_renderer();
  EXPECT_EQ(render->scene_scaler() != nullptr, !software);
  EXPECT_FLOAT_EQ(render->context().scene_scale(), 1.0f);
}

// A phone's screen: big enough to scale (a small one stops at its floor at once).
class FollowedSceneScaleTest : public SceneScaleTest {
 protected:
  [[nodiscard]] glm::ivec2 screen() const override { return {720, 1280}; }
};

TEST_F(FollowedSceneScaleTest, DearFramesShrinkTheSceneStepByStep) {
  const engine::WallClockOverride clock([] { return g_test_wall_ms; });
  engine::RenderSystem* render = install(engine::GlContextOptions::kSceneScaleAuto);
  ASSERT_TRUE(render);
  ASSERT_NE(render->scene_scaler(), nullptr);
  build(true);
  EXPECT_FLOAT_EQ(render->context().scene_scale(), 1.0f);
  // Each window of 20 dear frames takes one step down, and each step pays.
  run_frames(45);
  EXPECT_EQ(render->scene_scaler()->step(), 2);
  EXPECT_FLOAT_EQ(render->context().scene_scale(), 0.875f);
  EXPECT_EQ(render->context().scene_size(), glm::ivec2(630, 1120));
  // The frame timings say what each frame was drawn at.
  ASSERT_TRUE(engine->frame_stats().last());
  EXPECT_FLOAT_EQ(engine->frame_stats().last()->scene_scale, 0.875f);
}

TEST(MultisampledSceneScale, ResolvesThenStretchesTheSmallerSceneOverTheScreen) {
  engine::GlContextOptions options;
  options.screen_size = {64, 96};
  options.headless = true;
  options.samples = 4;
  std::string error;
  auto context = engine::GlContext::create(options, &error);
  ASSERT_TRUE(context) << error;
  if (context->scene_samples() == 0) GTEST_SKIP() << "this GL driver has no multisampling";
  test::LogCapture log;
  engine::Renderer renderer(*context);
  context->set_scene_scale(0.5f);
  ASSERT_EQ(context->scene_size(), glm::ivec2(32, 48));
  // A white triangle over the right of a black backdrop, its slanted edge across the middle.
  Mesh mesh;
  mesh.set_positions({{0.9f, -0.9f, 0.0f}, {-0.3f, 0.9f, 0.0f}, {0.9f, 0.9f, 0.0f}});
  mesh.set_indices({0, 1, 2});
  Material white(ShaderKind::Unlit, glm::vec4(1.0f));
  white.set_double_sided(true);
  engine::View view;
  view.view = engine::view_matrix(glm::vec3(0.0f, 0.0f, -2.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  view.projection.orthographic = true;
  view.projection.half_height = 1.0f;
  view.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
  engine::DrawItem item;
  item.mesh = &mesh;
  item.material = &white;
  view.items.push_back(item);
  renderer.render_scene(view);
  const auto image = renderer.read_screen();
  EXPECT_EQ(log.problems(), 0u);
  ASSERT_EQ(image->width(), 64);
  ASSERT_EQ(image->height(), 96);
  // Stretched over the whole screen: white up to the right edge, black at the left one, and
  // the slanted edge soft between them.
  EXPECT_EQ(image->pixel(63, 60), glm::u8vec4(255, 255, 255, 255));
  EXPECT_EQ(image->pixel(0, 60), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(image->pixel(0, 0), glm::u8vec4(0, 0, 0, 255));
  int between = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 64; ++x)
      if (const int r = image->pixel(x, y).x; r > 8 && r < 247) ++between;
  EXPECT_GT(between, 40);
}

}  // namespace
}  // namespace salon
