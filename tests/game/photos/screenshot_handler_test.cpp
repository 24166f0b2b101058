// Photos through the real renderer: the photo camera's view saved as the next numbered PNG,
// and read back as a picture.

#include "game/photos/screenshot_handler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/png_codec.h"
#include "engine/render/render_system.h"
#include "platform/helper_threads.h"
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
    render = test::install_render_system(*engine);
    ASSERT_TRUE(render);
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
  engine::RenderSystem* render = nullptr;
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

// The after photo on the browser's paths (no helper threads: drawn, read back and encoded a
// strip a frame on the main thread, the read waiting for the GPU to catch up) and on the
// threaded ones: the same file, whether the frames run on to the file or stop on the way
// (a quit, a level change).
struct PhotoRun {
  const char* name;
  bool threads;
  int frames;         // before the frames stop, or -1 to run them on until it is saved
  bool level_change;  // then a level change, rather than a quit
};

void PrintTo(const PhotoRun& run, std::ostream* out) { *out << run.name; }

class AfterPhotoRunTest : public ScreenshotHandlerTest,
                          public ::testing::WithParamInterface<PhotoRun> {
 protected:
  void SetUp() override {
    set_helper_threads_allowed(GetParam().threads);
    ScreenshotHandlerTest::SetUp();
    render->set_reads_wait_for_queue(!GetParam().threads);
  }
  void TearDown() override {
    ScreenshotHandlerTest::TearDown();
    set_helper_threads_allowed(true);
  }
};

TEST_P(AfterPhotoRunTest, TheFileHoldsThePhotosPixelsHoweverTheFramesStop) {
  const PhotoRun run = GetParam();
  ASSERT_EQ(render->photos_on_worker(), run.threads);
  ScreenshotHandler& handler = *ScreenshotHandler::instance;
  const auto expected = rendering::render_camera(*handler.myCamera, 1024, 1024);
  ASSERT_TRUE(expected);
  (void)handler.CaptureScreen(true);
  // Moved before the photo is drawn or read: the photo keeps the moment it was asked for.
  GameObject* dog = find_object("Dog");
  ASSERT_TRUE(dog);
  dog->transform().set_position({1.5f, 0, 3});
  engine->scene_list().add("Next", [] { create_object("PhotoCamera").add_component<Camera>(); });
  const auto saved = [&] { return settings::get_int("SavedPictureCount", 0) == 1; };
  if (run.frames < 0) {
    ASSERT_TRUE(run_frames_while([&] { return !saved(); }));
  } else {
    run_frames(run.frames);
    EXPECT_FALSE(saved()) << "the test stops the frames before the file is written";
    if (run.level_change) {
      ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
      run_frames(1);
    }
    engine->shutdown();
  }
  EXPECT_EQ(settings::get_int("SavedPictureCount", 0), 1);
  std::ifstream file(data_dir / "0 pic.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  // The strip count decides the bytes: a 64-row strip a frame without threads.
  const auto encoded = run.threads ? engine::encode_png(expected->pixels(), 1024, 1024)
                                   : engine::encode_png(expected->pixels(), 1024, 1024, 16);
  EXPECT_TRUE(bytes == encoded) << "the file is the photo's pixels as they were asked for";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AfterPhotoRunTest,
    ::testing::Values(PhotoRun{"Threaded", true, -1, false},
                      PhotoRun{"InlineToTheFile", false, -1, false},
                      PhotoRun{"InlineQuitAtOnce", false, 0, false},
                      PhotoRun{"InlineQuitWhileReading", false, 2, false},
                      PhotoRun{"InlineQuitWhileEncoding", false, 12, false},
                      PhotoRun{"InlineLevelChangeWhileReading", false, 2, true},
                      PhotoRun{"InlineLevelChangeWhileEncoding", false, 12, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace salon
