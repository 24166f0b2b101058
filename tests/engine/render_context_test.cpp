// The GL context: the screen's exact size, resizing it, and window-to-screen mapping.

#include "platform/log.h"
#include "render_fixture.h"

namespace salon::engine::testing {
namespace {

using RenderContext = RenderTest;

TEST_F(RenderContext, ScreenHasTheRequestedSizeAndCanBeResized) {
  EXPECT_TRUE(context().headless());
  EXPECT_FALSE(context().screen_is_window()) << "a headless screen is never its hidden window";
  EXPECT_EQ(context().screen_size(), kScreen);

  View red = camera_at({0, 0, 0}, {1, 0, 0, 1});
  renderer().render(red);
  EXPECT_EQ(renderer().read_screen()->pixel(kScreen.x - 1, kScreen.y - 1),
            glm::u8vec4(255, 0, 0, 255));

  ASSERT_TRUE(context().set_screen_size({40, 30}));
  View blue = camera_at({0, 0, 0}, {0, 0, 1, 1});
  renderer().render(blue);
  const auto shot = renderer().read_screen();
  EXPECT_EQ(shot->width(), 40);
  EXPECT_EQ(shot->height(), 30);
  EXPECT_EQ(shot->pixel(39, 29), glm::u8vec4(0, 0, 255, 255));

  EXPECT_FALSE(context().set_screen_size({0, 30}));
  EXPECT_EQ(context().screen_size(), glm::ivec2(40, 30)) << "a refused size keeps the old screen";
  ASSERT_TRUE(context().set_screen_size(kScreen));
}

TEST_F(RenderContext, WindowPointsMapIntoTheLetterboxedScreen) {
  // Whatever the window's size, its centre is the screen's centre and the shown area's top
  // left corner is the screen's top left (screen y runs up from the bottom).
  const glm::vec2 window(context().drawable_size());
  const glm::vec2 centre = context().window_to_screen(window * 0.5f);
  EXPECT_NEAR(centre.x, kScreen.x * 0.5f, 1e-3f);
  EXPECT_NEAR(centre.y, kScreen.y * 0.5f, 1e-3f);

  const float scale = std::min(window.x / kScreen.x, window.y / kScreen.y);
  const glm::vec2 shown = glm::vec2(kScreen) * scale;
  const glm::vec2 top_left = (window - shown) * 0.5f;
  const glm::vec2 mapped = context().window_to_screen(top_left);
  EXPECT_NEAR(mapped.x, 0.0f, 1e-3f);
  EXPECT_NEAR(mapped.y, kScreen.y, 1e-3f);
}

TEST(RenderContextCreate, RefusesABadScreenWithAReason) {
  GlContextOptions options;
  options.headless = true;
  options.screen_size = {0, 100};
  std::string error;
  log::set_sink([](log::Level, std::string_view) {});
  EXPECT_EQ(GlContext::create(options, &error), nullptr);
  log::set_sink({});
  EXPECT_NE(error.find("screen size"), std::string::npos) << error;
}

}  // namespace
}  // namespace salon::engine::testing
