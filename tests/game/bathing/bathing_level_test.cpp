// The bathing stations of a real salon level, played with the pointer: the soap station by
// stroking the dog, the rinse by holding the water nozzle on it, the drying by holding the fan.

#include <gtest/gtest.h>

#include <cmath>

#include "content/layers.h"
#include "content/level_data.h"
#include "content/scenes.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/physics_system.h"
#include "game/bathing/animation_controller.h"
#include "game/bathing/bubble_hit.h"
#include "game/bathing/bubble_sweep.h"
#include "game/bathing/hit_water.h"
#include "game/bathing/shower_controller.h"
#include "game/flow/state_manager.h"
#include "game/flow/tutorial_manager.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace salon::test {
namespace {

class BathingLevel : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::register_scenes(engine->scene_list());
    engine->start(content::kFirstLevelScene);
    run_frames(1);
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  void run_seconds(float s) { run_until(now() + s); }
  static StateManager& states() { return *StateManager::instance; }
  // The screen point under which the raised ray meets `world`.
  static glm::vec2 below(glm::vec3 world) {
    const glm::vec3 s = Camera::main()->world_to_screen(world, input::screen_size());
    return {s.x, s.y - 150.0f};
  }
  static glm::vec2 on(std::string_view name) {
    const glm::vec3 s = Camera::main()->world_to_screen(find_object(name)->transform().position(),
                                                        input::screen_size());
    return {s.x, s.y};
  }
  // Sweeps the held pointer over the dog's middle for `frames` frames.
  void stroke(int frames) {
    const glm::vec3 centre = find_object("DogRig")->transform().position() + glm::vec3(0, 0.5f, 0);
    const glm::vec2 at = below(centre);
    pointer().press(at);
    for (int i = 0; i < frames; ++i) {
      const float phase = static_cast<float>(i % 40) / 40.0f;
      pointer().move(at + glm::vec2(120.0f * (phase < 0.5f ? phase : 1.0f - phase) - 30.0f, 0));
      run_frames(1);
    }
    pointer().release(pointer().position());
    run_frames(2);
  }
  int active_bubbles_at_full() {
    int n = 0;
    for (GameObject* o : all_objects())
      if (o->compare_tag("Bubble") && o->active_in_hierarchy() &&
          o->transform().local_scale().x > 0.99f)
        ++n;
    return n;
  }
};

TEST_F(BathingLevel, StrokingTheDogFoamsItRinsingWashesItOffAndTheFanDriesIt) {
  const int bubbles = content::level_data(0).foam_bubbles;
  states().UpdateGameState(GameState::Shower);
  run_seconds(1.5f);  // the camera's blend to the bath
  EXPECT_FALSE(StateManager::instance->DoneButton->interactable);
  stroke(bubbles / 20 + 20);
  EXPECT_TRUE(states().DoneButton->interactable) << "the spreader used up its list";
  run_seconds(1.2f);
  EXPECT_EQ(active_bubbles_at_full(), bubbles);

  states().UpdateGameState(GameState::Wash);
  run_seconds(1.2f);
  EXPECT_FALSE(states().DoneButton->interactable);
  // Hold the nozzle and sway it a little, as a player rinsing the coat patch by patch.
  const glm::vec2 grab = on("WaterNozzle");
  pointer().press(grab);
  for (int i = 0; i < 6 * 60; ++i) {
    const float t = static_cast<float>(i) / 60.0f;
    pointer().move(grab + glm::vec2(90.0f * std::sin(t * 2.0f), 60.0f * std::sin(t * 3.1f)));
    run_frames(1);
  }
  EXPECT_GE(HitWater::instance->hitCount, bubbles - bathing::kBubblesLeftUnhit)
      << "the jet on the dog rinses the foam";
  EXPECT_TRUE(states().DoneButton->interactable);
  pointer().release(pointer().position());
  run_seconds(1.2f);
  int left = 0;
  for (GameObject* o : all_objects())
    if (o->compare_tag("Bubble") && o->active_in_hierarchy() && o->transform().local_scale().x > 0)
      ++left;
  EXPECT_EQ(left, 0);

  states().UpdateGameState(GameState::Fan);
  run_seconds(1.2f);
  EXPECT_FALSE(states().DoneButton->interactable);
  pointer().press({540, 300});
  run_seconds(2.0f);
  EXPECT_TRUE(states().DoneButton->interactable) << "the fan's air reached the dog";
  pointer().release({540, 300});
  run_frames(2);
}

// The level's coat is several frames' worth of resizes for the physics world: the rinse still
// completes on the water hit that reaches the threshold plus the frames its pass walks, and
// once the bubbles have shrunk away none of them is left in the casts.
TEST_F(BathingLevel, TheRinseCompletesOnItsThresholdHitAPassLaterAndLeavesNoBubbleInTheCasts) {
  const int bubbles = content::level_data(0).foam_bubbles;
  ASSERT_GT(bubbles, engine::PhysicsSystem::kRescalesPerFrame);
  states().UpdateGameState(GameState::Shower);
  run_seconds(1.5f);
  stroke(bubbles / 20 + 20);
  run_seconds(1.2f);
  ASSERT_EQ(active_bubbles_at_full(), bubbles);

  states().UpdateGameState(GameState::Wash);
  run_seconds(1.2f);
  const glm::vec3 centre = find_object("DogRig")->transform().position() + glm::vec3(0, 0.5f, 0);
  const glm::vec3 eye = Camera::main()->transform().position();
  const Ray to_the_dog{eye, centre - eye};
  const std::uint32_t coat = 1u << content::layers::kBubbles;
  ASSERT_TRUE(physics::raycast(to_the_dog, 100.0f, coat)) << "the coat is in the casts";
  HitWater& water = *HitWater::instance;
  const int threshold = bubbles - bathing::kBubblesLeftUnhit;
  water.hitCount = threshold - 1;
  const int per_frame = bathing::BubbleSweep::kEntriesPerFrame;
  const int pass_frames = (bubbles + per_frame - 1) / per_frame - 1;
  pointer().press(on("WaterNozzle"));
  int frame = 0;
  int reached = -1;
  int revealed = -1;
  for (; frame < 4 * 60 && revealed < 0; ++frame) {
    run_frames(1);
    if (reached < 0 && water.hitCount >= threshold) reached = frame;
    if (states().DoneButton->interactable) revealed = frame;
  }
  ASSERT_GE(reached, 0) << "the jet on the dog reached the threshold";
  EXPECT_EQ(revealed - reached, pass_frames);
  pointer().release(pointer().position());
  run_seconds(1.5f);

  const auto hit = physics::raycast(to_the_dog, 100.0f, coat);
  EXPECT_FALSE(hit) << "a bubble still in the casts: " << hit->object->name();
}

// The rinse hint's hand shows the way: a player who presses where it starts and follows it
// back and forth rinses the coat, as a player swaying the nozzle does.
TEST_F(BathingLevel, FollowingTheRinseHintsHandRinsesTheFoam) {
  const int bubbles = content::level_data(0).foam_bubbles;
  states().UpdateGameState(GameState::Shower);
  run_seconds(1.5f);
  stroke(bubbles / 20 + 20);
  run_seconds(1.2f);
  states().UpdateGameState(GameState::Wash);
  run_seconds(1.2f);
  GameObject& hand = *TutorialManager::instance->hand;
  ASSERT_TRUE(hand.active_in_hierarchy());
  const glm::vec2 from = ui_screen_rect(*find_object("RinseHintNozzle"))->center();
  const glm::vec2 to = ui_screen_rect(*find_object("RinseHintFoam"))->center();
  pointer().press(from);
  run_frames(1);
  for (int i = 0; i < 6 * 60; ++i) {
    const float t = static_cast<float>(i % 120) / 60.0f;  // out in a second and back in one
    pointer().move(glm::mix(from, to, t < 1.0f ? t : 2.0f - t));
    run_frames(1);
  }
  EXPECT_FALSE(hand.active_in_hierarchy()) << "the water on the foam cleared the hint";
  EXPECT_GE(HitWater::instance->hitCount, bubbles - bathing::kBubblesLeftUnhit);
  EXPECT_TRUE(states().DoneButton->interactable);
  pointer().release(pointer().position());
  run_frames(2);
}

}  // namespace
}  // namespace salon::test
