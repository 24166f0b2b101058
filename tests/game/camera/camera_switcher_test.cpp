// The camera switch: priorities after ShowCamera, the single-instance rule, the follow-offset
// tween, and the main camera following the switch.

#include "game/camera/camera_switcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera_rigs/camera_rig_system.h"
#include "engine/tween/tween_system.h"
#include "platform/camera.h"
#include "platform/tween.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace salon {
namespace {

// Sets up a main camera that cuts between rigs, a dog to follow, four rigs in the switch's list
// and one outside it. Tests call the switch, then read rig priorities at once, or run a frame and
// read where the camera went. Raw rig pointers serve for direct checks, while the switch holds
// Refs, which report a destroyed rig as not alive. The list is kept in the fixture so that further
// switches can be given the same rigs.
class CameraSwitcherTest : public test::EngineTest {
 protected:
  CameraSwitcher* switcher = nullptr;
  std::vector<CameraRig*> rigs;
  std::vector<Ref<CameraRig>> list;  // the switch's list, kept for later switches
  CameraRig* outside = nullptr;      // a rig not in the switch's list
  Camera* camera = nullptr;
  GameObject* dog = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    // Until the engine installs these itself.
    if (!engine->system<engine::TweenSystem>()) engine->add_system<engine::TweenSystem>();
    // Looked up first, so the fixture works whether or not the engine already has the system and
    // does not add a second one.
    if (!engine->system<engine::CameraRigSystem>()) engine->add_system<engine::CameraRigSystem>();
    start_scene([this] {
      auto& main = create_object("Main Camera");
      camera = &main.add_component<Camera>();
      camera->is_main = true;
      // A cut of zero length puts the camera on the new rig within one frame, which lets the tests
      // compare positions exactly instead of waiting for a blend.
      main.add_component<CameraBrain>().default_blend = {0.0f, BlendCurve::Cut};
      dog = &create_object("Dog");
      dog->transform().set_position({0, 0, 3});

      auto& object = create_object("CameraSwitcher");
      switcher = &object.add_component<CameraSwitcher>();
      for (int i = 0; i < 4; ++i) {
        auto& holder = create_object("Rig" + std::to_string(i));
        // The x coordinate equals the rig's index, so the camera's position tells which rig is
        // live.
        holder.transform().set_position({float(i), 1, 0});
        CameraRig& rig = holder.add_component<CameraRig>();
        rig.set_priority(i);  // anything but the switch's 10 and 11
        rigs.push_back(&rig);
        list.emplace_back(rig);
      }
      switcher->cameras = list;
      outside = &create_object("Photo Rig").add_component<CameraRig>();
      outside->set_priority(7);
    });
    run_frames(1);
  }

  // Listed in the order of the switch's cameras, so position i here is the index given to
  // ShowCamera.
  [[nodiscard]] std::vector<int> priorities() const {
    std::vector<int> out;
    for (const CameraRig* rig : rigs) out.push_back(rig->priority());
    return out;
  }

  // A second switch made in the running level, on an object of its own with a child.
  GameObject& make_second_switch() {
    // The name differs from the first switch's, so looking up "CameraSwitcher" still finds the
    // first one after this object is gone.
    auto& object = create_object("CameraSwitcher (2)");
    create_object("Child", &object);
    object.add_component<CameraSwitcher>().cameras = list;
    return object;
  }
};

TEST_F(CameraSwitcherTest, ShowCameraRaisesTheChosenRigAndLowersTheRestOfTheList) {
  switcher->ShowCamera(1, nullptr);
  // The repeat checks that choosing the rig already shown leaves it at 11 and neither lowers it
  // nor raises it further.
  switcher->ShowCamera(1, nullptr);
  EXPECT_EQ(priorities(), (std::vector<int>{10, 11, 10, 10}));
  EXPECT_EQ(switcher->currentCam, Ref<CameraRig>(rigs[1]));
  EXPECT_EQ(outside->priority(), 7) << "rigs outside the list are not touched";

  switcher->ShowCamera(3, nullptr);
  // Rig 3 was at 11 a moment ago and must drop back to 10, so the latest choice alone stands out.
  switcher->ShowCamera(0, nullptr);
  EXPECT_EQ(priorities(), (std::vector<int>{11, 10, 10, 10}));
  EXPECT_EQ(switcher->currentCam, Ref<CameraRig>(rigs[0]));
}

TEST_F(CameraSwitcherTest, AnIndexOutsideTheListLowersEveryRigAndKeepsTheCurrentOne) {
  switcher->ShowCamera(2, nullptr);
  // With four rigs the valid indices are 0 to 3, so 4 is the first one past the end and -1 the
  // first below. The first pass shows rig 2 falling from 11 to 10; the later ones start with all
  // four at 10.
  for (int index : {4, -1, 100}) {
    SCOPED_TRACE(index);
    switcher->ShowCamera(index, nullptr);
    EXPECT_EQ(priorities(), (std::vector<int>{10, 10, 10, 10}));
    EXPECT_EQ(switcher->currentCam, Ref<CameraRig>(rigs[2]));
  }
}

TEST_F(CameraSwitcherTest, AGivenTargetBecomesTheChosenRigsFollowAndLookAtTarget) {
  switcher->ShowCamera(1, dog);
  EXPECT_EQ(rigs[1]->follow.get(), dog);
  EXPECT_EQ(rigs[1]->look_at.get(), dog);
  // A Ref that was never given a target reads as not alive, so this shows that the dog went to the
  // chosen rig alone.
  for (int other : {0, 2, 3}) EXPECT_FALSE(rigs[other]->follow.alive());

  switcher->ShowCamera(1, nullptr);
  EXPECT_EQ(rigs[1]->follow.get(), dog) << "no target: the rig keeps the targets it had";
  EXPECT_EQ(rigs[1]->look_at.get(), dog);
}

TEST_F(CameraSwitcherTest, TheMainCameraMovesToTheShownRig) {
  switcher->ShowCamera(3, nullptr);
  run_frames(1);
  EXPECT_EQ(camera->transform().position(), glm::vec3(3, 1, 0));
  switcher->ShowCamera(2, nullptr);
  run_frames(1);
  EXPECT_EQ(camera->transform().position(), glm::vec3(2, 1, 0));
}

TEST_F(CameraSwitcherTest, ASecondSwitchDestroysItsOwnObjectAndChangesNothing) {
  ASSERT_EQ(CameraSwitcher::Instance, Ref<CameraSwitcher>(switcher));
  // Held as a Ref because the object dies at the end of the frame; a plain reference would dangle
  // by the time alive() is asked again.
  Ref<GameObject> second = make_second_switch();
  EXPECT_TRUE(second.alive()) << "destruction waits for the end of the frame";
  EXPECT_EQ(CameraSwitcher::Instance, Ref<CameraSwitcher>(switcher));
  run_frames(1);
  EXPECT_FALSE(second.alive());
  EXPECT_EQ(find_object("Child"), nullptr) << "the whole object goes, children included";
  EXPECT_EQ(CameraSwitcher::Instance, Ref<CameraSwitcher>(switcher));
  EXPECT_NE(find_object("CameraSwitcher"), nullptr);
}

TEST_F(CameraSwitcherTest, ADestroyedSwitchCountsAsAbsent) {
  destroy(switcher->game_object());
  // Destruction takes effect at the end of the frame, so this frame has to pass before the next
  // switch is made. Otherwise the old one would still be alive and the new one would count as the
  // second.
  run_frames(1);
  ASSERT_FALSE(CameraSwitcher::Instance.alive());
  GameObject& next = make_second_switch();
  Ref<GameObject> kept = next;
  auto* fresh = next.get_component<CameraSwitcher>();
  // A rejected switch is gone after one frame, so outliving this one shows that the new switch was
  // accepted.
  run_frames(1);
  EXPECT_TRUE(kept.alive());
  EXPECT_EQ(CameraSwitcher::Instance, Ref<CameraSwitcher>(fresh));
}

TEST_F(CameraSwitcherTest, UpdateFollowOffsetTweensTheLiveRigsOffsetAfterItsDelay) {
  rigs[1]->set_follow_body({.follow_offset = {0, 0, -5}});
  rigs[1]->follow = dog;
  switcher->ShowCamera(1, nullptr);
  run_frames(1);
  // The dog stands at z = 3 and the offset is -5, which puts the camera at z = -2.
  EXPECT_EQ(camera->transform().position(), glm::vec3(0, 0, -2));

  const float t0 = now();
  // With a 0.5 s delay and a 1 s duration the tween runs from t0 + 0.5 to t0 + 1.5. The samples at
  // 0.4, 1.0 and 1.6 therefore fall before, inside and after it.
  switcher->UpdateFollowOffset({0, 2, -3}, 1.0f, 0.5f);
  run_until(t0 + 0.4f);
  EXPECT_EQ(rigs[1]->follow_body()->follow_offset, glm::vec3(0, 0, -5)) << "still in its delay";
  run_until(t0 + 1.0f);
  const glm::vec3 midway = rigs[1]->follow_body()->follow_offset;
  // Strict bounds rather than a halfway value, so the test does not depend on the easing curve.
  EXPECT_GT(midway.y, 0.0f);
  EXPECT_LT(midway.y, 2.0f);
  EXPECT_GT(midway.z, -5.0f);
  EXPECT_LT(midway.z, -3.0f);
  run_until(t0 + 1.6f);
  EXPECT_EQ(rigs[1]->follow_body()->follow_offset, glm::vec3(0, 2, -3));
  run_frames(1);
  // The dog at (0, 0, 3) plus the offset (0, 2, -3) gives (0, 2, 0).
  EXPECT_EQ(camera->transform().position(), glm::vec3(0, 2, 0)) << "the camera rides the offset";
}

TEST_F(CameraSwitcherTest, UpdateFollowOffsetDoesNothingWithoutALiveRigWithAFollowBody) {
  // Compared as a before and after count, so tweens started elsewhere do not matter.
  const std::size_t tweens_before = tween::live_count();
  switcher->UpdateFollowOffset({1, 1, 1}, 1.0f, 0.0f);  // no current rig yet
  EXPECT_EQ(tween::live_count(), tweens_before);

  switcher->ShowCamera(0, nullptr);  // rig 0 has no body
  switcher->UpdateFollowOffset({1, 1, 1}, 1.0f, 0.0f);
  // A rig that has a track body but no follow body must be skipped as well, with its path position
  // left alone.
  rigs[0]->set_track_body({.path = {{0, 0, 0}, {1, 0, 0}}, .path_position = 0.5f});
  switcher->UpdateFollowOffset({1, 1, 1}, 1.0f, 0.0f);
  EXPECT_EQ(tween::live_count(), tweens_before);
  // Gives a wrongly started tween time to show itself, by creating a follow body or shifting the
  // path position.
  run_frames(70);
  EXPECT_EQ(rigs[0]->follow_body(), nullptr);
  EXPECT_FLOAT_EQ(rigs[0]->track_body()->path_position, 0.5f);

  rigs[2]->set_follow_body({});
  switcher->ShowCamera(2, nullptr);
  destroy(rigs[2]->game_object());
  // The rig lives until the end of this frame. After it currentCam still refers to the rig but is
  // no longer alive, which is the case under test.
  run_frames(1);
  ASSERT_FALSE(switcher->currentCam.alive());
  switcher->UpdateFollowOffset({1, 1, 1}, 1.0f, 0.0f);  // the rig is gone
  EXPECT_EQ(tween::live_count(), tweens_before);
}

TEST_F(CameraSwitcherTest, ShowCameraIsBoundByNameWithAnIntConstant) {
  EXPECT_TRUE(switcher->invoke("ShowCamera", OperationArg{2}));
  EXPECT_EQ(priorities(), (std::vector<int>{10, 10, 11, 10}));

  test::LogCapture log;
  // The name is known, so invoke returns true even though the text argument is refused: priorities
  // stay as they were and one problem is logged. An unknown name, as in the last line, returns
  // false instead.
  EXPECT_TRUE(switcher->invoke("ShowCamera", OperationArg{std::string("two")}));
  EXPECT_EQ(priorities(), (std::vector<int>{10, 10, 11, 10}));
  EXPECT_EQ(log.problems(), 1u);
  EXPECT_FALSE(switcher->invoke("ShowCameras", OperationArg{1}));
}

}  // namespace
}  // namespace salon
