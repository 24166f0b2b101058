// The turntable control: the slider's value turns the platform every physics step.

#include "game/camera/camera_controller.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace salon {
namespace {

// Builds a tilted platform, a rig with a two-point track and a CameraController fed by a slider,
// then reads the platform's yaw after timed runs. The turns add up: each yaw check starts from the
// angle the one before it left, so the steps cannot be reordered without new numbers.
class CameraControllerTest : public test::EngineTest {
 protected:
  CameraController* control = nullptr;
  GameObject* platform = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      platform = &create_object("Platform");
      // The 10 degree pitch is there to show that turning changes the yaw alone.
      platform->transform().set_euler_angles({10, 30, 0});
      auto& rig = create_object("TrackRig").add_component<CameraRig>();
      rig.set_track_body(TrackBody{{{0, 0, 0}, {1, 0, 0}}, 0.0f});
      auto& ui = create_object("Turntable");
      control = &ui.add_component<CameraController>();
      control->slider = &ui.add_component<Slider>();
      control->slider->min_value = -5;
      control->slider->max_value = 5;
      control->platform = platform;
      control->camera = &rig;
    });
    run_frames(1);
  }
  float yaw() const { return platform->transform().euler_angles().y; }
};

TEST_F(CameraControllerTest, TheSliderValueTurnsThePlatformEachStepAndZeroLeavesIt) {
  EXPECT_NE(control->cm(), nullptr) << "the rig's track body is looked up at start";
  const glm::quat before = platform->transform().rotation();
  run_frames(12);
  EXPECT_EQ(platform->transform().rotation(), before);

  control->slider->set_value(2.0f);
  run_until(now() + 0.2f);  // ten physics steps
  // One degree per slider unit per step: 30 + 10 * 2 = 50. Later 50 - 10 * 3 = 20, and five steps
  // after the release 20 - 5 * 3 = 5.
  EXPECT_NEAR(yaw(), 50.0f, 0.05f);
  EXPECT_NEAR(platform->transform().euler_angles().x, 10.0f, 0.05f);

  control->slider->set_value(-3.0f);
  run_until(now() + 0.2f);
  EXPECT_NEAR(yaw(), 20.0f, 0.05f);

  control->OnPointerUp();  // releasing neither resets nor stops it
  EXPECT_EQ(control->slider->value, -3.0f);
  run_until(now() + 0.1f);
  EXPECT_NEAR(yaw(), 5.0f, 0.05f);
}

}  // namespace
}  // namespace salon
