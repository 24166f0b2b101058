// The stroke-driven tools: the washer and the fan advance a fixed amount on every frame the
// reaction driver says the dog is being worked on; the spreader finishes on an empty list.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/bathing/animation_controller.h"
#include "game/bathing/bathing_fixture.h"
#include "game/bathing/fan_controller.h"
#include "game/bathing/shower_controller.h"
#include "game/bathing/wash_controller.h"
#include "game/services/audio_manager.h"
#include "platform/particles.h"

namespace salon::test {
namespace {

// Counts the physics steps, which pace the reaction driver.
struct StepCounter : ComponentOf<StepCounter> {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

class StrokeTools : public BathingTest {
 protected:
  void SetUp() override {
    BathingTest::SetUp();
    reaction = &create_object("Reaction").add_component<AnimationController>();
    reaction->set_enabled(false);  // the flags are set by hand here
  }
  ParticleEmitter& emitter(const std::string& name) {
    return create_object(name).add_component<ParticleEmitter>();
  }
  // Drops as the rinse leaves them: switched off until the washer is done.
  std::vector<ParticleEmitter*> drops(int count) {
    std::vector<ParticleEmitter*> out;
    for (int i = 0; i < count; ++i) {
      ParticleEmitter& e = emitter("Drop" + std::to_string(i));
      e.game_object().set_active(false);
      level.states->waterParticles.emplace_back(&e);
      out.push_back(&e);
    }
    return out;
  }
  AnimationController* reaction = nullptr;
};

TEST_F(StrokeTools, TheWasherSwitchesOffTwoBubblesAFrameWhileWashingAndPlaysItsWater) {
  const auto bubbles = make_bubbles(5, 1.0f);
  const auto wet = drops(2);
  auto& washer = create_object("Washer").add_component<WashController>();
  washer.anim = reaction;
  washer.bubbles = refs(bubbles);
  washer.water = &emitter("Water");
  washer.bubble = &create_object("LooseBubble");
  enter(GameState::Wash);

  run_frames(3);
  EXPECT_EQ(washer.index(), 0) << "nothing while the dog is not being washed";
  EXPECT_FALSE(washer.water->is_playing());

  reaction->isWash = true;
  run_frames(1);
  EXPECT_EQ(washer.index(), 2);
  EXPECT_FALSE(bubbles[0]->active_self());
  EXPECT_FALSE(bubbles[1]->active_self());
  EXPECT_TRUE(bubbles[2]->active_self());
  EXPECT_TRUE(washer.water->is_playing());

  reaction->isWash = false;
  run_frames(1);
  EXPECT_FALSE(washer.water->is_playing()) << "the water runs only while washing";
  EXPECT_EQ(washer.index(), 2);

  reaction->isWash = true;
  run_frames(2);  // the odd last one goes alone
  EXPECT_EQ(washer.index(), 5);
  for (GameObject* b : bubbles) EXPECT_FALSE(b->active_self());
  EXPECT_FALSE(done_revealed()) << "the frame that used the list up does not finish";
  for (ParticleEmitter* d : wet) EXPECT_FALSE(d->game_object().active_self());

  run_frames(1);
  EXPECT_TRUE(done_revealed());
  for (ParticleEmitter* d : wet) EXPECT_TRUE(d->game_object().active_self());
  EXPECT_TRUE(washer.water->is_playing());
}

// The paces were tuned at 60 frames a second; a phone at 15 fps or a 120 Hz screen must wash
// and dry at the same speed in seconds, not in frames.
TEST_F(StrokeTools, TheWasherAndTheFanKeepTheirPaceInSecondsAtAnyFrameRate) {
  for (const double frame : {1.0 / 15.0, 1.0 / 30.0, 1.0 / 120.0, 1.0 / 60.0}) {
    SCOPED_TRACE("frames of " + std::to_string(frame) + " s");
    const auto bubbles = make_bubbles(200, 1.0f);
    const auto wet = drops(1);
    auto& washer = create_object("Washer").add_component<WashController>();
    washer.anim = reaction;
    washer.bubbles = refs(bubbles);
    washer.water = &emitter("Water");
    washer.bubble = &create_object("LooseBubble");
    auto& fan = create_object("Fan").add_component<FanController>();
    fan.anim = reaction;
    fan.water = &emitter("Air");
    enter(GameState::Wash);
    reaction->isWash = true;
    reaction->isFan = true;
    const float start = now();
    while (now() - start < 0.999f) engine->frame(frame);
    // A second at 60 fps clears 120 bubbles and shrinks the first drop by 0.06; a frame's
    // share either way is the most that may differ.
    const double per_frame_slack = frame * 60.0;
    EXPECT_NEAR(washer.index(), 120, 2.0 * per_frame_slack + 1.0);
    EXPECT_NEAR(fan.waterScale, 1.0f - 0.06f, 0.001 * per_frame_slack + 1e-4);
    reaction->isWash = false;
    reaction->isFan = false;
    for (GameObject* o : {&washer.game_object(), &fan.game_object()}) destroy(*o);
    for (GameObject* b : bubbles) destroy(*b);
    level.states->waterParticles.clear();
    run_frames(1);
  }
}

// The washer drops a loose bubble where its sideways ray meets the dog, scattered a little
// around the hit and standing on the coat (its up along the surface's normal); with nothing to
// its side it drops none.
TEST_F(StrokeTools, TheWasherScattersLooseBubblesAroundItsSidewaysHitStandingOnTheCoat) {
  constexpr int kCoat = 8;
  GameObject& coat = create_object("Coat");
  coat.set_layer(kCoat);
  coat.transform().set_position({-3.05f, 1.0f, 0.0f});  // its face at x = -3, facing +x
  coat.add_component<BoxCollider>().size = {0.1f, 4.0f, 4.0f};
  auto& washer = create_object("Washer").add_component<WashController>();
  washer.transform().set_position({0.0f, 1.0f, 0.0f});
  // Tilted about its ray, so its own up is not the coat's normal.
  washer.transform().set_rotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
  washer.anim = reaction;
  washer.water = &emitter("Water");
  washer.modelLayer = 1u << kCoat;
  GameObject& loose = create_object("LooseBubble");
  loose.set_tag("Loose");
  loose.set_active(false);
  washer.bubble = &loose;
  const auto copies = [&] {
    std::vector<GameObject*> out;
    for (GameObject* o : all_objects())
      if (o != &loose && o->tag() == "Loose") out.push_back(o);
    return out;
  };
  enter(GameState::Wash);
  reaction->isWash = true;
  run_frames(40);
  const auto dropped = copies();
  ASSERT_EQ(dropped.size(), 40u) << "one a frame";
  const glm::vec3 hit{-3.0f, 1.0f, 0.0f};
  float farthest = 0.0f;
  for (GameObject* b : dropped) {
    const float d = glm::distance(b->transform().position(), hit);
    EXPECT_LE(d, WashController::kScatter + 1e-4f);
    farthest = std::max(farthest, d);
    EXPECT_NEAR(glm::dot(b->transform().up(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f)
        << "stands on the coat";
  }
  EXPECT_GT(farthest, WashController::kScatter * 0.5f) << "scattered, not piled on the hit";
  EXPECT_NE(dropped[0]->transform().position(), dropped[1]->transform().position());

  // Turned away from the coat, its ray finds nothing and it drops nothing.
  washer.transform().set_rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  run_frames(10);
  EXPECT_EQ(copies().size(), 40u);
}

TEST_F(StrokeTools, AWasherWithAnEmptyListFinishesOnTheFirstFrameOfWashing) {
  const auto wet = drops(3);
  auto& washer = create_object("Washer").add_component<WashController>();
  washer.anim = reaction;
  washer.water = &emitter("Water");
  washer.bubble = &create_object("LooseBubble");
  enter(GameState::Wash);
  run_frames(2);
  EXPECT_FALSE(done_revealed());
  reaction->isWash = true;
  run_frames(1);
  EXPECT_TRUE(done_revealed());
  for (ParticleEmitter* d : wet) EXPECT_TRUE(d->game_object().active_self());
}

TEST_F(StrokeTools, ASpreaderWithAnEmptyListFinishesAndSwitchesItselfOff) {
  GameObject& spreader_object = create_object("Spreader");
  spreader_object.add_component<AudioSource>();
  auto& sound = spreader_object.add_component<AudioManager>();
  auto& spreader = spreader_object.add_component<ShowerController>();
  spreader.audio = &sound;
  spreader.anim = reaction;
  enter(GameState::Shower);
  run_frames(2);
  EXPECT_TRUE(spreader_object.active_self());
  reaction->isBubble = true;
  run_frames(1);
  EXPECT_TRUE(done_revealed());
  EXPECT_FALSE(spreader_object.active_self());
}

TEST_F(StrokeTools, TheFirstDropDriesOverTenTimesTheFramesOfEachLaterOne) {
  const auto wet = drops(3);
  for (ParticleEmitter* d : wet) d->game_object().set_active(true);
  auto& fan = create_object("Fan").add_component<FanController>();
  fan.anim = reaction;
  fan.water = &emitter("Air");
  enter(GameState::Fan);
  reaction->isFan = true;

  int frames = 0;
  while (fan.index() == 0 && frames < 5000) {
    run_frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 1002);
  const float last = wet[0]->transform().local_scale().x;
  EXPECT_LT(last, 0.0f);
  EXPECT_NEAR(last, -0.00099f, 2e-5f);
  EXPECT_TRUE(fan.water->is_playing());

  frames = 0;
  while (fan.index() == 1 && frames < 5000) {
    run_frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  EXPECT_NEAR(wet[1]->transform().local_scale().x, 0.0f, 1e-6f);
  EXPECT_FALSE(done_revealed());
  for (ParticleEmitter* d : wet) EXPECT_TRUE(d->game_object().active_self()) << "drops stay on";
}

TEST_F(StrokeTools, ReleasingPausesTheDryingWhereItWasAndAllDriedReveals) {
  const auto wet = drops(2);
  for (ParticleEmitter* d : wet) d->game_object().set_active(true);
  auto& fan = create_object("Fan").add_component<FanController>();
  fan.anim = reaction;
  fan.water = &emitter("Air");
  fan.waterScale = 0.05f;  // a scene may start the first drop smaller
  enter(GameState::Fan);

  reaction->isFan = true;
  run_frames(10);
  const float paused_at = wet[0]->transform().local_scale().x;
  EXPECT_NEAR(paused_at, 0.041f, 1e-5f);
  reaction->isFan = false;
  run_frames(30);
  EXPECT_FLOAT_EQ(wet[0]->transform().local_scale().x, paused_at);
  EXPECT_FALSE(fan.water->is_playing());

  reaction->isFan = true;
  int frames = 0;
  while (fan.index() < 2 && frames < 500) {
    run_frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 41 + 100, 1) << "the rest of the first drop, then the second";
  EXPECT_FALSE(done_revealed());
  run_frames(1);
  EXPECT_TRUE(done_revealed());
}

TEST_F(StrokeTools, TheRinseAndDryingPacesGrowOneAccumulatorWhileHeldAnywhere) {
  auto& animator = create_object("DogAnimator").add_component<Animator>();
  animator.declare_float("ShowerAnimation");
  auto& counter = create_object("Steps").add_component<StepCounter>();
  reaction->anim = &animator;
  reaction->animRange = 0.5f;
  reaction->set_enabled(true);
  enter(GameState::Wash);
  const auto steps = [&](int frames) {
    const int before = counter.steps;
    run_frames(frames);
    return counter.steps - before;
  };
  EXPECT_GT(steps(6), 0);
  EXPECT_FLOAT_EQ(reaction->animRange, 0.5f);
  EXPECT_FALSE(reaction->isWash);

  pointer().press({10, 10});  // far from anything
  const int washing = steps(30);
  EXPECT_TRUE(reaction->isWash);
  EXPECT_FALSE(reaction->isBubble || reaction->isFan);
  EXPECT_NEAR(reaction->animRange, 0.5f + 0.002f * static_cast<float>(washing), 1e-4f);
  EXPECT_FLOAT_EQ(animator.get_float("ShowerAnimation"), reaction->animRange);

  level.states->UpdateGameState(GameState::Fan);
  const float after_rinse = reaction->animRange;
  const int drying = steps(30);
  EXPECT_TRUE(reaction->isFan);
  EXPECT_FALSE(reaction->isWash);
  EXPECT_NEAR(reaction->animRange, after_rinse + 0.002f * static_cast<float>(drying), 1e-4f);

  pointer().release({10, 10});
  steps(5);
  EXPECT_FALSE(reaction->isFan || reaction->isWash || reaction->isBubble);
  const float kept = reaction->animRange;
  steps(5);
  EXPECT_FLOAT_EQ(reaction->animRange, kept);
}

}  // namespace
}  // namespace salon::test
