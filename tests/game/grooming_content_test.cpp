// The level's trimming, colouring and dressing content as built: the shaver's blade hides the
// loose tufts it touches and its brush cuts the coat's coverage; the buttons reach the tools'
// operations by name.

#include <gtest/gtest.h>

#include "content/scenes.h"
#include "game/bathing/dryer_follow.h"
#include "game/camera/ride_with_view.h"
#include "game/camera/turner.h"
#include "game/camera/turntable_grip.h"
#include "game/colouring/accs.h"
#include "game/colouring/spray_controller.h"
#include "game/flow/state_manager.h"
#include "game/trimming/cut_checker.h"
#include "game/trimming/object_pool.h"
#include "game/trimming/shaver.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/painting.h"
#include "platform/physics.h"
#include "platform/renderers.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Starts each test inside a non-tutorial level, past the menu: the scene runs one frame, the start
// button is clicked and two more frames let the click take effect. The tests then reach the
// level's managers through their static instances.
class GroomingContentTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The scene list has to be filled before start() below, which picks a scene by its build
    // index.
    content::register_scenes(engine->scene_list());
    engine->start(content::kFirstLevelScene + 1);  // not the tutorial level
    run_frames(1);
    find_object("StartButton")->get_component<Button>()->click();
    run_frames(2);
  }
  // Throws with the name when the object is missing, so the test fails with a readable message
  // instead of dereferencing null.
  static GameObject& named(std::string_view name) {
    GameObject* o = find_object(name);
    if (!o) throw std::runtime_error("missing " + std::string(name));
    return *o;
  }
  // True when one click binding matches in operation and argument and has a target set. The
  // argument counts: leaving it out matches only a binding that holds a default OperationArg, so
  // "ChangeSprayColor" bound with 2 is not found by a call without an argument.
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
  // An empty pool would leave the search for a dropped tuft at the end with nothing to look at.
  ASSERT_NE(ObjectPool::SharedInstance->pooledObjects.size(), 0u);

  GameObject& tuft = *cuts.cutlist.at(1);
  // The tuft has to start visible, or finding it hidden after the loop would prove nothing.
  ASSERT_TRUE(tuft.active_in_hierarchy());
  // The tool held on the tuft: tweens of its own would move it back, so the test places it
  // every frame.
  for (int i = 0; i < 30; ++i) {
    Shaver::instance->transform().set_position(tuft.transform().position());
    run_frames(1);
  }
  EXPECT_FALSE(tuft.active_self());
  // The blade rests on the tuft for 30 frames, yet the count must be exactly one: a tuft is
  // counted once, not once a frame, and no neighbour is taken with it.
  EXPECT_EQ(cuts.cuttedCount, 1);
  EXPECT_LT(cuts.pchannel->ratio_a(), 1.0f) << "the brush cut the coat around it";
  // Compared exactly, so count must hold the very ratio the channel reports now, not one from
  // before the last cut.
  EXPECT_EQ(cuts.count, cuts.pchannel->ratio_a());
  bool tuft_dropped = false;
  // One pooled piece parented to the shaver is enough; the others may still be waiting in the
  // pool.
  for (const auto& piece : ObjectPool::SharedInstance->pooledObjects)
    tuft_dropped |= piece->transform().parent() == &Shaver::instance->game_object();
  EXPECT_TRUE(tuft_dropped) << "a falling tuft rides the shaver";
}

TEST_F(GroomingContentTest, TheControlsReachTheToolsByName) {
  EXPECT_TRUE(named("TurnLeftButton").get_component<Turner>()->isLeft);
  EXPECT_FALSE(named("TurnRightButton").get_component<Turner>()->isLeft);
  // Each button must pass its own index, so ColorButton2 has to call ChangeSprayColor with 2.
  // OnValue is looked up with the default argument.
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
  EXPECT_TRUE(named("Turntable").get_component<TurntableGrip>()) << "springs back on release";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(bound("ColorButton" + std::to_string(i), "mark", i)) << i;
  for (const char* tool : {"SoapBar", "FoamNozzle", "WaterNozzle", "Fan"})
    EXPECT_TRUE(named(tool).get_component<RideWithView>()) << tool;
  EXPECT_TRUE(named("Fan").get_component<DryerFollow>());
}

bool overlap(const UIRect& a, const UIRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(GroomingContentTest, TheBathToolsRestClearOfTheSliderAndTheSliderClearOfDone) {
  StateManager::instance->UpdateGameState(GameState::Idle);
  run_until(now() + 1.2f);  // the done button has slid to its ready place
  // Both rectangles are measured once, in Idle, and reused for every station below, so the loop
  // relies on the slider and the done button keeping these places.
  const auto slider = ui_screen_rect(named("Turntable"));
  const auto done = ui_screen_rect(named("DoneButton"));
  ASSERT_TRUE(slider && done);
  EXPECT_FALSE(overlap(*slider, *done));
  // Also fixes their order from left to right: a slider ending at x = 600 needs the done button to
  // start beyond 640.
  EXPECT_LT(slider->max.x + 40.0f, done->min.x) << "a clear gap before the tick";

  for (GameState station : {GameState::Shower, GameState::Wash, GameState::Fan}) {
    StateManager::instance->UpdateGameState(station);
    run_until(now() + 1.5f);  // the bath view has settled
    const Camera& camera = *Camera::main();
    for (const char* name : {"SoapBar", "FoamNozzle", "WaterNozzle", "Fan"}) {
      GameObject& tool = named(name);
      // A station shows only some of the tools; a hidden one cannot cover anything.
      if (!tool.active_in_hierarchy()) continue;
      // The tool as drawn, vertex by vertex, on screen.
      const auto* look = tool.get_component<MeshRenderer>();
      ASSERT_TRUE(look && look->mesh) << name;
      const glm::mat4 to_world = tool.transform().local_to_world();
      // Starts inside out, so the first vertex sets both corners and later ones only widen the
      // box.
      UIRect drawn{glm::vec2(1e9f), glm::vec2(-1e9f)};
      for (const glm::vec3& v : look->mesh->positions()) {
        const glm::vec2 p =
            camera.world_to_screen(to_world * glm::vec4(v, 1.0f), input::screen_size());
        drawn.min = glm::min(drawn.min, p);
        drawn.max = glm::max(drawn.max, p);
      }
      EXPECT_FALSE(overlap(drawn, *slider)) << name << " is cut by the slider";
      EXPECT_FALSE(overlap(drawn, *done)) << name << " hides the done button";
    }
  }
}

// Texts and buttons laid over the stations never sit on a control: the accessory hint's line,
// the pause button, the line under the strip and the strip itself.
TEST_F(GroomingContentTest, TheHintTextAndThePauseButtonKeepClearOfTheControls) {
  StateManager::instance->UpdateGameState(GameState::Acc);
  run_until(now() + 1.2f);
  // Returns the rectangle by value and throws when there is none, so the pairs below can be
  // compared without checking each one.
  const auto rect = [](std::string_view name) {
    const auto r = ui_screen_rect(named(name));
    if (!r) throw std::runtime_error("no screen rect for " + std::string(name));
    return *r;
  };
  const std::pair<const char*, const char*> apart[] = {
      {"accText", "Turntable"},         {"accText", "AccessoryBar"},
      {"accText", "DoneButton"},        {"PauseButton", "StationLinePlate"},
      {"PauseButton", "ProgressStrip"}, {"PauseButton", "TurnLeftButton"}};
  for (const auto& [a, b] : apart) EXPECT_FALSE(overlap(rect(a), rect(b))) << a << " on " << b;
}

TEST_F(GroomingContentTest, TheWaterDropsAreBigEnoughToSeeFromTheBathView) {
  StateManager::instance->UpdateGameState(GameState::Shower);
  run_until(now() + 1.5f);
  const Camera& camera = *Camera::main();
  // Without a drop the loop would pass without measuring anything.
  ASSERT_FALSE(StateManager::instance->waterParticles.empty());
  for (const auto& drop : StateManager::instance->waterParticles) {
    const GameObject& o = drop->game_object();
    const Bounds box = o.get_component<MeshRenderer>()->mesh->bounds();
    const glm::mat4 world = o.transform().local_to_world();
    const glm::vec3 a = world * glm::vec4(box.min, 1.0f);
    const glm::vec3 b = world * glm::vec4(box.max, 1.0f);
    // The size is the screen distance between two opposite corners of the mesh's box, with depth
    // dropped. Corners landing at (100, 200) and (118, 224) are 30 pixels apart, which passes.
    const float across = glm::distance(glm::vec2(camera.world_to_screen(a, input::screen_size())),
                                       glm::vec2(camera.world_to_screen(b, input::screen_size())));
    EXPECT_GT(across, 24.0f) << "pixels across a drop on the coat";
  }
}

TEST_F(GroomingContentTest, TheCanRestsWhereItsDragHoldsIt) {
  // Dragged at 0.6 in front of the camera; resting elsewhere, it would lag behind the finger.
  StateManager::instance->UpdateGameState(GameState::Idle);
  run_until(now() + 2.0f);
  const Camera& camera = *Camera::main();
  const glm::vec3 can = named("SprayCan").transform().position();
  // Depth is measured along the view direction alone, so a can 0.6 ahead and 0.3 to the side still
  // counts as 0.6. The check below accepts about 0.58 to 0.62.
  const float depth = glm::dot(can - camera.transform().position(), camera.transform().forward());
  EXPECT_NEAR(depth, 0.6f, 0.02f);
}

}  // namespace
}  // namespace salon
