// Start-up and the level order with the real scene list: the splash fade, the loader, the
// stored level, and the next / restart / first-level loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "content/scenes.h"
#include "engine/core/frame_stats.h"
#include "engine/settings/settings_store.h"
#include "game/flow/dont_destroy.h"
#include "game/flow/scene_management.h"
#include "game/flow/splash_screen.h"
#include "platform/renderers.h"
#include "platform/scene_list.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/render_support.h"

namespace salon {
namespace {

// Boots the engine on the real scene list and steps it frame by frame, checking which scene
// becomes active and when. A test starts the engine at a build index, runs frames through the
// fixture's clock, and then reads the active scene, the "Level" setting, captured pixels or frame
// statistics. The render system has to be installed and the scenes registered before
// engine->start(), which is why SetUp does both and leaves starting to each test. LoaderTest
// reuses the same fixture with a table of stored levels.
class StartupTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // As in the game: the levels take their before photo when they open.
    render_ = test::install_render_system(*engine);
    content::register_scenes(engine->scene_list());
  }
  // Runs frames until the active scene changes; returns the clock at that frame.
  float run_until_scene(int index, float limit) {
    // The limit is a reading of the engine clock, not a duration from the call: after a change at
    // about 2.5 s, a limit of 5.0 leaves about 2.5 s more.
    while (now() < limit) {
      run_frames(1);
      if (scenes::active().build_index == index) return now();
    }
    // Stands for a timeout; callers check for a value above zero before they trust the time.
    return -1.0f;
  }
  engine::RenderSystem* render_ = nullptr;
  // Searches afresh on each call, so a test keeps no reference across a scene load. The throw
  // makes a scene without the component fail the test instead of dereferencing null.
  SceneManagement& scene_management() {
    for (GameObject* o : all_objects())
      if (auto* s = o->get_component<SceneManagement>()) return *s;
    throw std::runtime_error("no SceneManagement in the scene");
  }
};

TEST_F(StartupTest, SplashFadesInHoldsAndFadesOutThenTheLoaderOpensTheFirstLevel) {
  engine->start(content::kSplashScene);
  auto* fader = find_object("SplashCanvas")->get_component<GroupFader>();
  // Halfway through the 0.5 s fade-in, so alpha should be near 0.5; the wide band leaves room for
  // frame steps and easing.
  run_until(0.25f);
  EXPECT_GT(fader->alpha, 0.3f);
  EXPECT_LT(fader->alpha, 0.7f);
  run_until(1.0f);
  EXPECT_FLOAT_EQ(fader->alpha, 1.0f);
  // 0.5 s in, 1.5 s shown, 0.5 s out.
  const float loader_at = run_until_scene(content::kLoaderScene, 4.0f);
  // 0.5 + 1.5 + 0.5 = 2.5 s, with two and a half frames at 60 per second (about 0.04 s) of slack.
  EXPECT_NEAR(loader_at, 2.5f, 2.5f / 60.0f);
  EXPECT_EQ(run_until_scene(2, 5.0f) > 0, true);
  run_frames(1);
  EXPECT_EQ(settings::get_int("Level", -1), 2);
}

TEST_F(StartupTest, TheSplashShowsTheTitleAndArtOnceFadedIn) {
  engine->start(content::kSplashScene);
  run_frames(1);
  const auto black = rendering::capture_screen();
  ASSERT_TRUE(black);
  const glm::u8vec4 at_start = black->pixel(black->width() / 2, black->height() / 2);
  // The sum of three 8-bit channels, so below 30 out of 765 is nearly black.
  EXPECT_LT(at_start.x + at_start.y + at_start.z, 30) << "it rises out of black";
  run_until(1.0f);
  const auto shown = rendering::capture_screen();
  ASSERT_TRUE(shown);
  // Lit, with the title's ink and more than one colour of art on it.
  std::set<std::uint32_t> colours;
  int dark = 0;
  // Sampling every eighth pixel both ways reads one pixel in 64, which is enough to count colours
  // and ink.
  for (int y = 0; y < shown->height(); y += 8)
    for (int x = 0; x < shown->width(); x += 8) {
      const glm::u8vec4 p = shown->pixel(x, y);
      // Packs the channels into one integer so that equal colours collapse in the set: (255, 128,
      // 0) becomes 0xFF8000.
      colours.insert(p.x << 16 | p.y << 8 | p.z);
      dark += p.x + p.y + p.z < 300;
    }
  EXPECT_GT(colours.size(), 8u);
  EXPECT_GT(dark, 20) << "the title in ink";
  const auto* title = find_object("SplashTitle")->get_component<Text>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Salon");
}

TEST_F(StartupTest, ASplashWithoutHoldOpensTheLoaderAboutOneSecondIn) {
  engine->start(content::kSplashScene);
  // Set after start(), when the scene's objects exist, and before the first frame runs. Only the
  // two 0.5 s fades remain, hence the 1.0 s below.
  find_object("SplashCanvas")->get_component<SplashScreen>()->duration = 0.0f;
  const float loader_at = run_until_scene(content::kLoaderScene, 3.0f);
  EXPECT_NEAR(loader_at, 1.0f, 2.5f / 60.0f);
}

TEST_F(StartupTest, TheSplashLeavesOnlyOnceTheRendererHasBuiltItsPrograms) {
  ASSERT_NE(render_, nullptr);
  engine->start(content::kSplashScene);
  ASSERT_GT(run_until_scene(content::kLoaderScene, 4.0f), 0.0f);
  // With nothing left, a warm-up with no time to spend reports done without drawing.
  const RenderTarget target(4, 4);
  EXPECT_TRUE(render_->renderer().warm_up(target, 0.0));
}

TEST_F(StartupTest, TheWarmUpsTimeIsNamedInTheSplashsFramesAndInNoneAfter) {
  ASSERT_NE(render_, nullptr);
  engine->start(content::kSplashScene);
  // Returns -1 when the frame has no statistics or no such part, which keeps "absent" apart from a
  // part that took 0 ms.
  const auto warm_up_ms = [this] {
    const auto& last = engine->frame_stats().last();
    if (!last) return -1.0;
    for (const engine::FramePart& part : last->parts)
      if (std::string_view(part.name) == "shader warm-up") return part.ms;
    return -1.0;
  };
  double in_splash = 0.0;
  // The time bound ends the loop even if the splash never leaves; the scene assertion after it
  // then fails.
  while (scenes::active().build_index == content::kSplashScene && now() < 4.0f) {
    run_frames(1);
    // Clamped so that frames without the part add nothing instead of subtracting 1.
    in_splash += std::max(warm_up_ms(), 0.0);
  }
  EXPECT_GT(in_splash, 0.0) << "the splash's frames name the warm-up";
  ASSERT_EQ(scenes::active().build_index, content::kLoaderScene);
  for (int frame = 0; frame < 30; ++frame) {
    run_frames(1);
    // Below zero means the part is missing altogether, not just short.
    EXPECT_LT(warm_up_ms(), 0.0) << "frame " << frame << " after the splash";
  }
}

struct StoredLevelCase {
  int stored;
  int opened;
  bool message;
};

void PrintTo(const StoredLevelCase& c, std::ostream* os) {
  *os << "stored " << c.stored << ", opens " << c.opened;
}

class LoaderTest : public StartupTest, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(LoaderTest, OpensTheStoredLevelOrFallsBackToTheFirstWithAMessage) {
  const auto param = GetParam();
  settings::set_int("Level", param.stored);
  test::LogCapture log;
  engine->start(content::kLoaderScene);
  run_frames(3);
  EXPECT_EQ(scenes::active().build_index, param.opened);
  EXPECT_EQ(settings::get_int("Level", -1), param.opened);
  bool told = false;
  for (const auto& m : log.messages()) told = told || m.text.find("\"Level\"") != std::string::npos;
  EXPECT_EQ(told, param.message);
}

// Levels run from 2 to 6 here, so 4 and 6 open as stored, while 1, 0, 7 and -5 fall outside and
// open 2 with a message.
INSTANTIATE_TEST_SUITE_P(
    StoredLevels, LoaderTest,
    ::testing::Values(StoredLevelCase{4, 4, false}, StoredLevelCase{6, 6, false},
                      StoredLevelCase{1, 2, true}, StoredLevelCase{0, 2, true},
                      StoredLevelCase{7, 2, true}, StoredLevelCase{-5, 2, true}),
    [](const auto& info) {
      const int stored = info.param.stored;
      // Test names cannot hold a minus sign, so -5 is named "minus5".
      return (stored < 0 ? "minus" + std::to_string(-stored) : std::to_string(stored));
    });

TEST_F(StartupTest, NextLevelWrapsRestartReopensAndFirstGoesToTwo) {
  engine->start(5);
  run_frames(1);
  EXPECT_EQ(settings::get_int("Level", -1), 5);
  scene_management().NextLevel();
  run_frames(2);
  EXPECT_EQ(scenes::active().build_index, 6);
  EXPECT_EQ(settings::get_int("Level", -1), 6);
  scene_management().NextLevel();  // the last level of the build
  run_frames(2);
  EXPECT_EQ(scenes::active().build_index, 2);
  scene_management().RestartLevel();
  run_frames(2);
  EXPECT_EQ(scenes::active().build_index, 2);
  // Moves off the first level, so that GoFirst() has a change to make.
  engine->request_load(4);
  run_frames(2);
  scene_management().GoFirst();
  run_frames(2);
  EXPECT_EQ(scenes::active().build_index, 2);
  EXPECT_EQ(settings::get_int("Level", -1), 2);
}

TEST_F(StartupTest, AMarkedObjectOutlivesNextLevel) {
  engine->start(3);
  run_frames(1);
  auto& keeper = create_object("Keeper");
  keeper.add_component<DontDestroy>();
  // The handle can report whether the object still exists without touching the object itself.
  Ref<GameObject> handle(&keeper);
  scene_management().NextLevel();
  run_frames(2);
  EXPECT_EQ(scenes::active().build_index, 4);
  EXPECT_TRUE(handle.alive());
}

TEST_F(StartupTest, TheStoredLevelSurvivesARelaunch) {
  engine->start(5);
  run_frames(2);
  engine.reset();  // quitting
  // A second store reads the file after the engine is gone, so the value must have reached the
  // disk and not just memory.
  engine::SettingsStore reopened(data_dir / "settings.json");
  EXPECT_EQ(reopened.get_int("Level", -1), 5);
}

}  // namespace
}  // namespace salon
