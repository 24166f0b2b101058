// A drag that starts on the turntable slider belongs to the slider: the shaver under the raised
// ray stays home, the pet stops turning when the finger lets go, and a turn button then turns
// on from where the slider left the pet.

#include "game/camera/turntable_grip.h"

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "game/camera/camera_controller.h"
#include "game/support/level_fixture.h"
#include "game/support/tool_scene.h"
#include "game/trimming/shaver.h"

namespace salon {
namespace {

constexpr glm::vec3 kShaverHome{1.0f, 0.0f, -1.5f};
// The slider lies where a raised ray from under the finger lands on the pet.
constexpr glm::vec2 kSliderCentre = test::kOnPet;
constexpr float kSliderWidth = 600.0f;

class TurntableGripTest : public test::LevelTest {
 protected:
  Shaver* shaver = nullptr;
  Slider* slider = nullptr;
  TurntableGrip* grip = nullptr;

  void SetUp() override {
    LevelTest::SetUp();
    build_extra = [this] {
      test::add_pet_and_table();
      GameObject& tool = create_object("Shaver");
      tool.transform().set_position(kShaverHome);
      tool.add_component<AudioSource>();
      shaver = &tool.add_component<Shaver>();
      shaver->audio = &tool.add_component<AudioManager>();
      shaver->audio->clips = {std::make_shared<AudioClip>("buzz", std::vector<float>(48000, 0.1f))};
      shaver->modelLayer = test::kPetMask;
      shaver->freeShaver = test::kTableMask;
      GameObject& guide = create_object("Guide", &tool);
      shaver->guide = &guide.add_component<MeshRenderer>();
      shaver->guide->shared_material = std::make_shared<Material>();

      GameObject& o = create_object("Turntable", level.canvas);
      auto& rect = o.add_component<RectElement>();
      rect.size = {kSliderWidth, 80.0f};
      rect.anchored_position = kSliderCentre - glm::vec2(540, 960);
      o.add_component<Image>();
      slider = &o.add_component<Slider>();
      slider->min_value = -3.0f;
      slider->max_value = 3.0f;
      auto& control = o.add_component<CameraController>();
      control.slider = slider;
      control.platform = level.states->Dog;
      grip = &o.add_component<TurntableGrip>();
      grip->slider = slider;
      grip->platform = level.states->Dog;
    };
    start_level();
    level.states->UpdateGameState(GameState::Cutting);
    run_until(now() + 3.0f);  // the camera settles on the table rig
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  float heading() const { return level.states->Dog->transform().euler_angles().y; }
  glm::vec3 shaver_pos() const { return shaver->transform().position(); }
};

TEST_F(TurntableGripTest, ADragBegunOnTheSliderNeverMovesOrSoundsTheShaver) {
  pointer().press(kSliderCentre);
  run_frames(1);
  pointer().move(kSliderCentre + glm::vec2(200.0f, 0.0f));
  run_until(now() + 0.5f);
  EXPECT_GT(slider->value, 0.5f) << "the drag moves the slider";
  EXPECT_EQ(shaver_pos(), kShaverHome);
  EXPECT_FALSE(shaver->audio->IsPlaying());
  pointer().release(kSliderCentre + glm::vec2(200.0f, 0.0f));
  run_frames(1);

  // The same spot without the slider is a stroke: the shaver goes onto the pet.
  slider->game_object().set_active(false);
  pointer().press(kSliderCentre);
  run_until(now() + 0.5f);
  EXPECT_NEAR(shaver_pos().z, test::kFrontFaceZ, 1e-3f);
  EXPECT_TRUE(shaver->audio->IsPlaying());
  pointer().release(kSliderCentre);
  run_frames(1);
}

TEST_F(TurntableGripTest, LettingGoStopsTheSpinAndATurnButtonGoesOnFromThere) {
  level.swipe->TurnRight();  // a turn tween still running when the slider is taken
  run_frames(2);
  pointer().press(kSliderCentre);
  run_frames(1);
  pointer().move(kSliderCentre + glm::vec2(250.0f, 0.0f));
  run_until(now() + 1.0f);
  ASSERT_GT(slider->value, 1.0f);
  const float spun = heading();
  EXPECT_GT(spun, 40.0f) << "the slider turned the pet well past the button's 10 degrees";

  pointer().release(kSliderCentre + glm::vec2(250.0f, 0.0f));
  run_frames(1);
  EXPECT_EQ(slider->value, 0.0f) << "the slider springs back";
  const float stopped = heading();
  run_until(now() + 0.5f);
  EXPECT_NEAR(heading(), stopped, 1e-3f) << "no spin after release";
  EXPECT_NEAR(level.swipe->rot, stopped, 1e-3f);

  level.swipe->TurnRight();
  run_until(now() + 1.1f);
  EXPECT_NEAR(heading(), stopped + level.swipe->sens, 0.05f)
      << "one step on from the slider's heading, not back to the old one";
}

TEST_F(TurntableGripTest, HidingTheSliderMidDragStopsTheSpinToo) {
  pointer().press(kSliderCentre);
  run_frames(1);
  pointer().move(kSliderCentre + glm::vec2(250.0f, 0.0f));
  run_until(now() + 0.3f);
  ASSERT_NE(slider->value, 0.0f);
  slider->game_object().set_active(false);  // a station change takes the controls away
  pointer().release(kSliderCentre);
  run_frames(1);
  slider->game_object().set_active(true);
  const float now_heading = heading();
  run_until(now() + 0.3f);
  EXPECT_EQ(slider->value, 0.0f);
  EXPECT_NEAR(heading(), now_heading, 1e-3f);
}

}  // namespace
}  // namespace salon
