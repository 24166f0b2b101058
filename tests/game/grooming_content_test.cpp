// The level's trimming, colouring and dressing content as built: the shaver's blade hides the
// loose tufts it touches and its brush cuts the coat's coverage; the buttons reach the tools'
// operations by name.

#include <gtest/gtest.h>

#include "content/scenes.h"
#include "game/camera/turner.h"
#include "game/colouring/accs.h"
#include "game/colouring/spray_controller.h"
#include "game/flow/state_manager.h"
#include "game/trimming/cut_checker.h"
#include "game/trimming/object_pool.h"
#include "game/trimming/shaver.h"
#include "platform/painting.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

class GroomingContentTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::register_scenes(engine->scene_list());
    engine->start(content::kFirstLevelScene + 1);  // not the tutorial level
    run_frames(1);
    find_object("StartButton")->get_component<Button>()->click();
    run_frames(2);
  }
  static GameObject& named(std::string_view name) {
    GameObject* o = find_object(name);
    if (!o) throw std::runtime_error("missing " + std::string(name));
    return *o;
  }
  static bool bound(std::string_view button, std::string_view operation, OperationArg arg = {}) {
    for (const UIBinding& b : named(button).get_component<Button>()->on_click)
      if (b.operation == operation && b.arg == arg && b.target) return true;
    return false;
  }
};

TEST_F(GroomingContentTest, TheBladeHidesATuftItTouchesAndItsBrushCutsTheCoat) {
  CutChecker& cuts = *CutChecker::instance;
  ASSERT_TRUE(cuts.pchannel);
  EXPECT_EQ(cuts.pchannel->ratio_a(), 1.0f) << "untouched fur";
  EXPECT_EQ(cuts.shaver.get(), &Shaver::instance->game_object());
  EXPECT_TRUE(Shaver::instance->game_object().compare_tag("Shaver"));
  ASSERT_NE(ObjectPool::SharedInstance->pooledObjects.size(), 0u);

  GameObject& tuft = *cuts.cutlist.at(1);
  ASSERT_TRUE(tuft.active_in_hierarchy());
  // The tool held on the tuft: tweens of its own would move it back, so the test places it
  // every frame.
  for (int i = 0; i < 30; ++i) {
    Shaver::instance->transform().set_position(tuft.transform().position());
    run_frames(1);
  }
  EXPECT_FALSE(tuft.active_self());
  EXPECT_EQ(cuts.cuttedCount, 1);
  EXPECT_LT(cuts.pchannel->ratio_a(), 1.0f) << "the brush cut the coat around it";
  EXPECT_EQ(cuts.count, cuts.pchannel->ratio_a());
  bool tuft_dropped = false;
  for (const auto& piece : ObjectPool::SharedInstance->pooledObjects)
    tuft_dropped |= piece->transform().parent() == &Shaver::instance->game_object();
  EXPECT_TRUE(tuft_dropped) << "a falling tuft rides the shaver";
}

TEST_F(GroomingContentTest, TheControlsReachTheToolsByName) {
  EXPECT_TRUE(named("TurnLeftButton").get_component<Turner>()->isLeft);
  EXPECT_FALSE(named("TurnRightButton").get_component<Turner>()->isLeft);
  for (int i = 0; i < 4; ++i) {
    const std::string name = "ColorButton" + std::to_string(i);
    EXPECT_TRUE(bound(name, "ChangeSprayColor", i)) << name;
    EXPECT_TRUE(bound(name, "OnValue")) << name;
  }
  EXPECT_TRUE(bound("BrushSizeButton", "ChangeSpraySize"));
  EXPECT_TRUE(bound("SprayButton", "SelectSpray"));
  EXPECT_TRUE(bound("EraserButton", "SelectEraser"));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(bound("AccessoryButton" + std::to_string(i), "ChangeSprayColor", i)) << i;
  EXPECT_TRUE(named("Turntable").get_component<Slider>());
}

TEST_F(GroomingContentTest, TheCanRestsWhereItsDragHoldsIt) {
  // Dragged at 0.6 in front of the camera; resting elsewhere, it would lag behind the finger.
  StateManager::instance->UpdateGameState(GameState::Idle);
  run_until(now() + 2.0f);
  const Camera& camera = *Camera::main();
  const glm::vec3 can = named("SprayCan").transform().position();
  const float depth = glm::dot(can - camera.transform().position(), camera.transform().forward());
  EXPECT_NEAR(depth, 0.6f, 0.02f);
}

}  // namespace
}  // namespace salon
