// The bathing stations of a real salon level, played with the pointer: the soap station by
// stroking the dog, the rinse by holding the water nozzle on it, the drying by holding the fan.

#include <gtest/gtest.h>

#include <cmath>

#include "content/level_data.h"
#include "content/scenes.h"
#include "engine/input/pointer_input.h"
#include "game/bathing/animation_controller.h"
#include "game/bathing/bubble_hit.h"
#include "game/bathing/hit_water.h"
#include "game/bathing/shower_controller.h"
#include "game/flow/state_manager.h"
#include "platform/camera.h"
#include "platform/input.h"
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

}  // namespace
}  // namespace salon::test
