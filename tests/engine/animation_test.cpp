// Animation: a state machine poses its object from its parameters in the animation phase,
// while active; a simple animation plays its clip from the start, loops or ends as the clip
// says, and stop keeps the pose.

#include "platform/animation.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace salon {
namespace {

// Both animations make their progress readable from the object's position. The machine adds speed
// × dt to x and doubles the scale while "up" is set; the clip sets x to its own time in seconds,
// so x(hand) is the clip's playback time.
class AnimationTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      object = &create_object("Animated");
      animator = &object->add_component<Animator>();
      animator->declare_float("speed", 1.0f);
      animator->declare_bool("up");
      animator->machine = [](Animator& a, float dt) {
        Transform& t = a.transform();
        t.set_local_position(t.local_position() + glm::vec3(a.get_float("speed") * dt, 0, 0));
        t.set_local_scale(glm::vec3(a.get_bool("up") ? 2.0f : 1.0f));
      };
      GameObject& hand = create_object("Hand");
      clip = &hand.add_component<SimpleAnimation>();
      clip->length = 1.0f;
      clip->clip = [](GameObject& o, float seconds) {
        o.transform().set_local_position({seconds, 0, 0});
      };
    });
    run_frames(1);
  }
  float x(const GameObject& o) const { return o.transform().local_position().x; }

  GameObject* object = nullptr;
  Animator* animator = nullptr;
  SimpleAnimation* clip = nullptr;
};

TEST_F(AnimationTest, TheMachineReadsItsDeclaredParametersOnlyWhileActive) {
  animator->set_float("speed", 3.0f);
  animator->set_bool("up", true);
  animator->set_float("unknown", 9.0f);  // ignored
  EXPECT_EQ(animator->get_float("unknown"), 0.0f);
  // The start is read here because the object may already have moved at the default speed; six
  // frames at speed 3 then add 3 × 6/60 = 0.3.
  const float before = x(*object);
  run_frames(6);
  EXPECT_NEAR(x(*object) - before, 3.0f * 6.0f / 60.0f, 1e-4f);
  EXPECT_EQ(object->transform().local_scale(), glm::vec3(2.0f)) << "applied in the same frame";
  object->set_active(false);
  const float parked = x(*object);
  run_frames(6);
  EXPECT_EQ(x(*object), parked);
}

TEST_F(AnimationTest, PlayStartsFromTheBeginningLoopsAndStopKeepsThePose) {
  GameObject& hand = clip->game_object();
  EXPECT_FALSE(clip->is_playing());
  run_frames(3);
  EXPECT_EQ(x(hand), 0.0f) << "nothing moves before play";
  clip->play();
  EXPECT_EQ(x(hand), 0.0f);
  run_frames(30);
  EXPECT_NEAR(x(hand), 0.5f, 1e-3f);
  // 30 + 42 frames are 1.2 s, which in a clip of 1 s wraps round to 0.2.
  run_frames(42);  // past the end: round again
  EXPECT_NEAR(x(hand), 0.2f, 1e-3f);
  clip->stop();
  run_frames(10);
  EXPECT_NEAR(x(hand), 0.2f, 1e-3f);
  EXPECT_FALSE(clip->is_playing());
  // No frame runs between this play and the check, so play() itself must pose the object at time
  // 0.
  clip->play();
  EXPECT_EQ(x(hand), 0.0f) << "a second play starts over";
}

TEST_F(AnimationTest, AClipThatDoesNotLoopHoldsItsLastPose) {
  clip->loop = false;
  clip->play();
  // 90 frames are 1.5 s, past the clip's 1 s: the pose must stop at exactly 1, neither running on
  // to 1.5 nor wrapping to 0.5.
  run_frames(90);
  EXPECT_FALSE(clip->is_playing());
  EXPECT_FLOAT_EQ(x(clip->game_object()), 1.0f);
}

}  // namespace
}  // namespace salon
