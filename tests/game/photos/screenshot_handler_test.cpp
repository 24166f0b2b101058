// Photos through the real renderer: the photo camera's view saved as the next numbered PNG,
// and read back as a picture.

#include "game/photos/screenshot_handler.h"

#include <gtest/gtest.h>

#include "platform/mesh_builders.h"
#include "platform/renderers.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

class ScreenshotHandlerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(test::install_render_system(*engine));
    start_scene([] {
      GameObject& photo = create_object("PhotoCamera");
      auto& camera = photo.add_component<Camera>();
      camera.clear_color = {0.2f, 0.4f, 0.8f, 1.0f};
      photo.add_component<ScreenshotHandler>();
      GameObject& pet = create_object("Dog");
      pet.transform().set_position({0, 0, 3});
      auto& r = pet.add_component<MeshRenderer>();
      r.mesh = meshes::make_box();
      r.shared_material = std::make_shared<Material>(ShaderKind::Unlit, glm::vec4(1, 0.5f, 0, 1));
    });
    run_frames(1);
  }
};

// The names players find in their data directory, and the album reads back.
TEST(PhotoFileName, IsTheNumberThenASpaceAndPicPng) {
  for (const auto& [number, name] :
       std::vector<std::pair<int, std::string>>{{0, "0 pic.png"},
                                                {7, "7 pic.png"},
                                                {12, "12 pic.png"},
                                                {2147483647, "2147483647 pic.png"}})
    EXPECT_EQ(ScreenshotHandler::photo_file_name(number), name);
}

TEST_F(ScreenshotHandlerTest, AFinalPhotoIsSavedNumberedAndLoadsBack) {
  ScreenshotHandler& handler = *ScreenshotHandler::instance;
  auto before = handler.CaptureScreen(false);
  ASSERT_TRUE(before && before->texture());
  EXPECT_EQ(before->texture()->width(), 1024);
  EXPECT_EQ(before->pivot(), glm::vec2(0, 0));
  EXPECT_EQ(handler.SavedPictureCount, 0) << "a before photo is not kept";
  EXPECT_FALSE(std::filesystem::exists(data_dir / "0 pic.png"));

  auto after = handler.CaptureScreen(true);
  EXPECT_FALSE(settings::has_key("SavedPictureCount")) << "counted only once written";
  engine->finish_background_work();
  EXPECT_EQ(settings::get_int("SavedPictureCount", -1), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(data_dir / "0 pic.png"));
  auto loaded = handler.LoadSprite(0);
  ASSERT_TRUE(loaded);
  const Texture& t = *loaded->texture();
  ASSERT_EQ(t.width(), 1024);
  ASSERT_EQ(t.height(), 1024);
  EXPECT_EQ(loaded->pivot(), glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(t.pixel(512, 512), glm::u8vec4(255, 128, 0, 255));  // the pet
  EXPECT_EQ(t.pixel(3, 1020), glm::u8vec4(51, 102, 204, 255));  // the backdrop, opaque
  EXPECT_EQ(t.pixel(700, 300), after->texture()->pixel(700, 300));
}

}  // namespace
}  // namespace salon
