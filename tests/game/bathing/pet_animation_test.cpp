// The pet's animation drivers: the blink cycle, and the bathing reaction's parameter and
// station flags, step by step.

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "game/bathing/anim_controller.h"
#include "game/bathing/animation_controller.h"
#include "game/support/level_fixture.h"
#include "platform/input.h"
#include "platform/mesh_builders.h"
#include "platform/physics.h"

namespace salon {
namespace {

constexpr int kPetLayer = 8;

class PetAnimationTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    build_extra = [this] {
      GameObject& pet = create_object("Pet");
      animator = &pet.add_component<Animator>();
      animator->declare_bool("isBlink");
      animator->declare_float("ShowerAnimation");
      blink = &pet.add_component<AnimController>();
      blink->animationLength = 0.2f;
      blink->delay = 1.0f;
      reaction = &pet.add_component<AnimationController>();
      reaction->anim = animator;
      reaction->modelLayer = 1u << kPetLayer;
      // The pet's collider, on its own layer; the test puts it before the camera.
      body = &create_object("PetBody", &pet);
      body->set_layer(kPetLayer);
      body->add_component<BoxCollider>().size = {0.8f, 0.5f, 0.5f};
    };
    start_level();
  }
  void enter(GameState s) { level.states->UpdateGameState(s); }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  // A physics step has run since the last look.
  void step() { run_until(now() + 0.021f); }

  Animator* animator = nullptr;
  AnimController* blink = nullptr;
  AnimationController* reaction = nullptr;
  GameObject* body = nullptr;
};

TEST_F(PetAnimationTest, BlinksForItsLengthThenRestsForTheDelayOverAndOver) {
  // The level's first frame started the first cycle.
  ASSERT_TRUE(animator->get_bool("isBlink"));
  const float t0 = now();
  run_until(t0 + 0.18f);
  EXPECT_TRUE(animator->get_bool("isBlink"));
  run_until(t0 + 0.23f);
  EXPECT_FALSE(animator->get_bool("isBlink"));
  EXPECT_TRUE(blink->functionOn);
  run_until(t0 + 1.18f);
  EXPECT_FALSE(animator->get_bool("isBlink"));
  run_until(t0 + 1.25f);
  EXPECT_TRUE(animator->get_bool("isBlink")) << "the next cycle starts on the frame after the last";
}

TEST_F(PetAnimationTest, DressingSwitchesTheBlinkOffAtOnceAndStartsNoNewCycle) {
  enter(GameState::Acc);
  ASSERT_TRUE(animator->get_bool("isBlink"));
  run_frames(1);
  EXPECT_FALSE(animator->get_bool("isBlink")) << "off on the very next frame, mid-blink";
  run_until(now() + 2.5f);
  EXPECT_FALSE(animator->get_bool("isBlink"));
  EXPECT_FALSE(blink->functionOn) << "the running cycle ran to its end";
  enter(GameState::Menu);
  run_frames(1);
  EXPECT_TRUE(animator->get_bool("isBlink"));
}

TEST_F(PetAnimationTest, RinsingAndDryingGrowTheParameterWhileHeldAnywhere) {
  struct Case {
    GameState state;
    bool wash, fan;
  } cases[] = {{GameState::Wash, true, false}, {GameState::Fan, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    enter(c.state);
    pointer().press({10, 10});  // far off the pet
    step();
    const float before = reaction->animRange;
    for (int i = 0; i < 10; ++i) reaction->FixedUpdate();
    EXPECT_NEAR(reaction->animRange - before, 10 * 0.002f, 1e-5f);
    EXPECT_FLOAT_EQ(animator->get_float("ShowerAnimation"), reaction->animRange);
    EXPECT_EQ(reaction->isWash, c.wash);
    EXPECT_EQ(reaction->isFan, c.fan);
    EXPECT_FALSE(reaction->isBubble);
    pointer().release({10, 10});
    step();
    EXPECT_FALSE(reaction->isWash || reaction->isFan || reaction->isBubble);
  }
}

TEST_F(PetAnimationTest, SoapingGrowsTheParameterOnlyWhileTheRaisedRayHitsThePet) {
  enter(GameState::Wash);
  pointer().press({10, 10});
  step();
  reaction->FixedUpdate();
  ASSERT_TRUE(reaction->isWash);
  enter(GameState::Shower);
  // Off the pet: nothing changes, the rinse's flag included.
  const float start = reaction->animRange;
  reaction->FixedUpdate();
  EXPECT_EQ(reaction->animRange, start);
  EXPECT_TRUE(reaction->isWash);
  // 150 pixels under the pet's middle: the raised ray hits it.
  run_until(now() + 2.0f);  // the camera settles on the bath's rig
  const Transform& camera = Camera::main()->transform();
  body->transform().set_position(camera.position() + camera.forward() * 2.0f);
  const glm::vec3 on_screen =
      Camera::main()->world_to_screen(body->transform().position(), input::screen_size());
  pointer().move(glm::vec2(on_screen) - glm::vec2(0, 150));
  step();
  const float before = reaction->animRange;
  for (int i = 0; i < 4; ++i) reaction->FixedUpdate();
  EXPECT_NEAR(reaction->animRange - before, 4 * 0.015f, 1e-5f);
  EXPECT_TRUE(reaction->isBubble);
  EXPECT_FALSE(reaction->isWash);
  // Moving off again leaves the soap's flag on.
  pointer().move({10, 10});
  step();
  const float after = reaction->animRange;
  reaction->FixedUpdate();
  EXPECT_EQ(reaction->animRange, after);
  EXPECT_TRUE(reaction->isBubble);
  // Another state, or a released pointer: every flag off, the parameter kept.
  enter(GameState::Idle);
  step();
  EXPECT_FALSE(reaction->isBubble);
  EXPECT_EQ(animator->get_float("ShowerAnimation"), after);
}

}  // namespace
}  // namespace salon
