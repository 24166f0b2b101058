// The bath tools in view: while the camera blends to the station's view a tool rides at its
// rest place relative to the camera, so it shows at once; the dryer glides with the finger
// and keeps blowing at the dog, then flies home.

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "game/bathing/dryer_follow.h"
#include "game/camera/ride_with_view.h"
#include "game/support/level_fixture.h"
#include "game/support/tool_scene.h"

namespace salon {
namespace {

// Two fixtures stage a level, drive it with pointer input and elapsed time, and compare tool
// positions with ones worked out from the camera. The first puts RideWithView on a prop at a fixed
// offset from the bath rig and starts a blend by switching to Shower. The second puts DryerFollow
// on another prop and drags it over the screen. Both store their extra objects in build_extra
// before start_level, then switch to Cutting and wait 1.5 s, so a test begins with the camera at
// rest.
constexpr int kSoapProps = 3;
constexpr int kFanProps = 5;
constexpr int kBathRig = 3;
// Added unrotated to the rig's position and to the camera's alike, so one vector gives both the
// resting place and the expected place during the blend.
constexpr glm::vec3 kFromTheView{0.2f, -0.3f, 1.0f};  // the rest place, from the bath rig

class RideWithViewTest : public test::LevelTest {
 protected:
  GameObject* tool = nullptr;
  RideWithView* ride = nullptr;

  void SetUp() override {
    LevelTest::SetUp();
    // Only stored here: the lambda reads level.rigs and level.props when it runs, so it has to be
    // assigned before start_level.
    build_extra = [this] {
      tool = &create_object("SoapBar", level.props[kSoapProps]);
      tool->transform().set_position(level.rigs[kBathRig]->transform().position() + kFromTheView);
      ride = &tool->add_component<RideWithView>();
      ride->view = level.rigs[kBathRig];
    };
    start_level();
    level.states->UpdateGameState(GameState::Cutting);
    run_until(now() + 1.5f);  // settled on the table rig, away from the bath rig
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  glm::vec3 camera_at() const { return level.main_camera->transform().position(); }
  glm::vec3 rest() const { return level.rigs[kBathRig]->transform().position() + kFromTheView; }
};

TEST_F(RideWithViewTest, TheToolShowsAtOnceWhereItWillRestAndLandsThereAsTheBlendEnds) {
  level.states->UpdateGameState(GameState::Shower);
  run_frames(1);
  // Guards the next check. With the camera already at the bath rig, a tool that merely stayed at
  // rest() would satisfy it too.
  ASSERT_GT(glm::distance(camera_at(), level.rigs[kBathRig]->transform().position()), 0.5f)
      << "the camera has only just set off";
  EXPECT_NEAR(glm::distance(tool->transform().position(), camera_at() + kFromTheView), 0.0f, 1e-3f);
  run_until(now() + 0.5f);
  EXPECT_TRUE(ride->riding());
  EXPECT_NEAR(glm::distance(tool->transform().position(), camera_at() + kFromTheView), 0.0f, 0.05f)
      << "mid-blend it keeps its place in view";
  // About 1.5 s have now passed since the switch, and the landing is measured against rest()
  // rather than the camera, so the tool must end on its fixed world position.
  run_until(now() + 1.0f);
  EXPECT_FALSE(ride->riding());
  EXPECT_NEAR(glm::distance(tool->transform().position(), rest()), 0.0f, 1e-4f);
}

TEST_F(RideWithViewTest, AStrokeMidBlendLeavesTheToolToItsOwnBehaviour) {
  level.states->UpdateGameState(GameState::Shower);
  // The test above still finds the tool riding at 0.5 s, so at 0.3 s it is the press, not the end
  // of the blend, that stops the ride.
  run_until(now() + 0.3f);
  pointer().press({540, 960});
  run_frames(1);
  EXPECT_FALSE(ride->riding());
  const glm::vec3 there = tool->transform().position();
  // Long enough for the rest of the blend to play out. A tool still tied to the camera would have
  // moved, hence the exact comparison.
  run_until(now() + 1.2f);
  EXPECT_EQ(tool->transform().position(), there) << "no longer carried by the camera";
  pointer().release({540, 960});
  run_frames(1);
}

class DryerFollowTest : public test::LevelTest {
 protected:
  static constexpr glm::vec3 kHome{0.5f, 1.2f, 0.0f};
  static constexpr glm::vec3 kAim{0.0f, 1.5f, 2.0f};
  GameObject* dryer = nullptr;
  glm::quat home_rotation{1.0f, 0.0f, 0.0f, 0.0f};

  void SetUp() override {
    LevelTest::SetUp();
    build_extra = [this] {
      dryer = &create_object("Fan", level.props[kFanProps]);
      // A 20 degree yaw makes the home rotation differ from identity, so flying home has to
      // restore the rotation as well as the position.
      home_rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0));
      dryer->transform().set_position_and_rotation(kHome, home_rotation);
      auto& follow = dryer->add_component<DryerFollow>();
      follow.aim = kAim;
      follow.modelLayer = test::kPetMask;
      test::add_pet_and_table();
    };
    start_level();
    level.states->UpdateGameState(GameState::Cutting);  // the table rig, facing the pet block
    run_until(now() + 1.5f);
    level.states->UpdateGameState(GameState::Fan);
    run_frames(2);
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  const Camera& camera() const { return *level.main_camera->get_component<Camera>(); }
};

TEST_F(DryerFollowTest, HeldItGlidesUnderTheFingerBlowingAtTheDogAndLetGoItFliesHome) {
  // Depth is the part of the camera-to-home vector that lies along the view direction, not the
  // straight distance. Passed to screen_to_world, it gives the point under a pixel in the plane
  // where the dryer rests.
  const float depth = glm::dot(kHome - level.main_camera->transform().position(),
                               level.main_camera->transform().forward());
  pointer().press({100, 300});
  run_until(now() + 0.6f);
  const glm::vec3 spot = camera().screen_to_world({100, 300}, depth, {1080, 1920});
  EXPECT_NEAR(glm::distance(dryer->transform().position(), spot), 0.0f, 1e-3f)
      << "under the finger, at its resting depth";
  const glm::vec3 to_dog = glm::normalize(kAim - dryer->transform().position());
  EXPECT_GT(glm::dot(dryer->transform().forward(), to_dog), 0.999f)
      << "off the pet above the finger, it blows at the dog's middle";

  pointer().move({540, 810});  // 150 pixels below the pet block's face
  run_until(now() + 0.6f);
  const glm::vec3 there = dryer->transform().position();
  EXPECT_NEAR(glm::distance(there, camera().screen_to_world({540, 810}, depth, {1080, 1920})), 0.0f,
              1e-3f);
  // The aiming ray starts 150 pixels above the finger: 810 + 150 = 960, which lands on the block
  // although the finger itself is below it.
  const Ray raised = camera().screen_point_to_ray({540, 960}, {1080, 1920});
  const auto face = physics::raycast(raised, 10.0f, test::kPetMask);
  // Fatal on a miss, because face is dereferenced in the next check.
  ASSERT_TRUE(face);
  EXPECT_GT(glm::dot(dryer->transform().forward(), glm::normalize(face->point - there)), 0.999f)
      << "on the pet, it blows at the spot above the finger";

  pointer().release({540, 810});
  run_until(now() + 1.3f);
  EXPECT_NEAR(glm::distance(dryer->transform().position(), kHome), 0.0f, 1e-4f);
  // The absolute value is needed because a quaternion and its negative describe the same rotation,
  // and their dot product is then -1.
  EXPECT_GT(std::abs(glm::dot(dryer->transform().rotation(), home_rotation)), 0.9999f);
}

TEST_F(DryerFollowTest, OutsideTheDryingStationOrOnAButtonItStays) {
  // Writing the field instead of calling UpdateGameState changes the state value alone, so the
  // dryer's stillness is down to that value.
  level.states->eState = GameState::Wash;
  pointer().press({300, 700});
  run_until(now() + 0.5f);
  EXPECT_NEAR(glm::distance(dryer->transform().position(), kHome), 0.0f, 1e-4f);
  pointer().release({300, 700});
  run_frames(1);

  level.states->eState = GameState::Fan;
  pointer().press(glm::vec2(level.done->transform().position()));  // the done button's place
  // Set before a frame runs on the new press, so the button is live for all of the half second
  // that follows.
  level.done->interactable = true;
  run_until(now() + 0.5f);
  EXPECT_NEAR(glm::distance(dryer->transform().position(), kHome), 0.0f, 1e-4f);
  pointer().release(glm::vec2(level.done->transform().position()));
  run_frames(1);
}

}  // namespace
}  // namespace salon
