// The jets' hit counters: water and foam hits on "Bubble" objects, fan hits on the "Model".
// Hits are delivered here as the particle system delivers them, one call per object hit.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/bathing/bathing_fixture.h"
#include "game/bathing/bubble_sweep.h"
#include "game/bathing/hit_fan.h"
#include "game/bathing/hit_foam.h"
#include "game/bathing/hit_water.h"
#include "game/bathing/ramp_tween.h"
#include "platform/tween.h"

namespace salon::test {
namespace {

class HitCounters : public BathingTest {
 protected:
  template <class Hits>
  Hits& jet() {
    return create_object("Jet").add_component<Hits>();
  }
  // Frames after the asking one that a completion pass over `n` entries still needs.
  static int pass_frames(int n) {
    const int per_frame = bathing::BubbleSweep::kEntriesPerFrame;
    return std::max(0, (n + per_frame - 1) / per_frame - 1);
  }
};

// List size, and the counted hit on which the station completes.
struct Threshold {
  const char* name;
  int bubbles;
  int completing_hit;
};

class WaterThreshold : public HitCounters, public ::testing::WithParamInterface<Threshold> {};

TEST_P(WaterThreshold, TheStationCompletesOnTheHitThatReachesTheListLessTwelveHundred) {
  const Threshold t = GetParam();
  auto& water = jet<HitWater>();
  const auto bubbles = make_bubbles(t.bubbles, 1.0f);
  const auto hit_ones = make_bubbles(t.completing_hit, 1.0f);
  water.bubbles = refs(bubbles);
  enter(GameState::Wash);
  for (int hit = 1; hit <= t.completing_hit; ++hit) {
    EXPECT_FALSE(done_revealed()) << "before hit " << hit;
    water.OnParticleCollision(*hit_ones[static_cast<std::size_t>(hit - 1)]);
    // Long enough for a pass over the whole list to end, had the hit started one.
    run_frames(pass_frames(t.bubbles));
  }
  EXPECT_TRUE(done_revealed());
  run_seconds(1.1f);
  EXPECT_FLOAT_EQ(done_x(), kReadyX);
  for (GameObject* b : bubbles) EXPECT_EQ(b->transform().local_scale(), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Lists, WaterThreshold,
                         ::testing::Values(Threshold{"One", 1, 1}, Threshold{"Twelve01", 1201, 1},
                                           Threshold{"Twelve02", 1202, 2},
                                           Threshold{"Twelve05", 1205, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HitCounters, AWaterHitShrinksTheBubbleAndStopsItCollidingAndOnlyTheFirstStartsTheRamp) {
  auto& water = jet<HitWater>();
  const auto bubbles = make_bubbles(1300, 1.0f);
  water.bubbles = refs(bubbles);
  rig_material().set_float(material_property::kRampThreshold, 0.2f);
  run_frames(1);

  water.OnParticleCollision(*bubbles[0]);
  EXPECT_EQ(water.hitCount, 1);
  EXPECT_FALSE(bubbles[0]->get_component<SphereCollider>()->enabled());
  EXPECT_TRUE(water.washed());
  run_seconds(0.3f);
  const float midway = bubbles[0]->transform().local_scale().x;
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 1.0f);
  EXPECT_GT(ramp(rig_material()), 0.2f);
  run_seconds(0.8f);
  EXPECT_EQ(bubbles[0]->transform().local_scale(), glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(ramp(rig_material()), 1.0f);

  // A later hit counts and shrinks but leaves the ramp where the game put it.
  rig_material().set_float(material_property::kRampThreshold, 0.4f);
  water.OnParticleCollision(*bubbles[1]);
  run_seconds(1.1f);
  EXPECT_EQ(water.hitCount, 2);
  EXPECT_FLOAT_EQ(ramp(rig_material()), 0.4f);
  EXPECT_FALSE(done_revealed()) << "1300 bubbles need 100 hits";
}

TEST_F(HitCounters, HitsOnAnythingButABubbleChangeNothing) {
  auto& water = jet<HitWater>();
  auto& foam = jet<HitFoam>();
  const auto others = make_bubbles(2, 1.0f, "Model");
  water.bubbles = refs(others);
  foam.bubbles = refs(others);
  rig_material().set_float(material_property::kRampThreshold, 0.2f);
  water.OnParticleCollision(*others[0]);
  foam.OnParticleCollision(*others[1]);
  run_seconds(1.0f);
  EXPECT_EQ(water.hitCount + foam.hitCount, 0);
  EXPECT_FALSE(water.washed() || foam.washed());
  for (GameObject* o : others) {
    EXPECT_TRUE(o->get_component<SphereCollider>()->enabled());
    EXPECT_EQ(o->transform().local_scale(), glm::vec3(1.0f));
  }
  EXPECT_FLOAT_EQ(ramp(rig_material()), 0.2f);
  EXPECT_FALSE(done_revealed());
}

TEST_F(HitCounters, TheRinsePassShrinksEachRemainingBubbleOverItsOwnTimeAndStopsAtAHole) {
  auto& water = jet<HitWater>();
  const auto bubbles = make_bubbles(40, 1.0f);
  water.bubbles = refs(bubbles);
  enter(GameState::Wash);
  // A hole in the list: the pass stops there, and this hit does not reveal the button.
  destroy(*bubbles[30]);
  run_frames(1);
  water.OnParticleCollision(*bubbles[0]);
  run_seconds(1.1f);
  EXPECT_FALSE(done_revealed());
  for (int i = 1; i < 30; ++i)
    EXPECT_EQ(bubbles[static_cast<std::size_t>(i)]->transform().local_scale(), glm::vec3(0.0f));
  for (int i = 31; i < 40; ++i)
    EXPECT_EQ(bubbles[static_cast<std::size_t>(i)]->transform().local_scale(), glm::vec3(1.0f))
        << "entry " << i << " lies past the hole";
}

TEST_F(HitCounters, TheRinsePassDrawsADurationBetweenAFifthAndOneSecondPerBubble) {
  auto& water = jet<HitWater>();
  const auto bubbles = make_bubbles(60, 1.0f);
  water.bubbles = refs(bubbles);
  water.OnParticleCollision(*bubbles[0]);
  run_seconds(0.17f);
  for (GameObject* b : bubbles)
    EXPECT_GT(b->transform().local_scale().x, 0.0f) << "none is quicker than 0.2 s";
  run_seconds(0.4f);
  int gone = 0;
  for (GameObject* b : bubbles) gone += b->transform().local_scale().x == 0.0f ? 1 : 0;
  EXPECT_GT(gone, 1) << "some are quick";
  EXPECT_LT(gone, 59) << "some are slow";
  run_seconds(0.5f);
  for (GameObject* b : bubbles) EXPECT_EQ(b->transform().local_scale(), glm::vec3(0.0f));
  EXPECT_TRUE(done_revealed());
}

TEST_F(HitCounters, TheRinsePassLeavesBubblesAtZeroAlone) {
  auto& water = jet<HitWater>();
  const auto bubbles = make_bubbles(3, 1.0f);
  bubbles[1]->transform().set_local_scale(glm::vec3(0.0f));
  water.bubbles = refs(bubbles);
  const std::size_t before = tween::live_count();
  water.OnParticleCollision(*bubbles[0]);
  // The hit's shrink, the ramp, the pass's shrinks of the two bubbles not yet gone (the hit
  // one has not shrunk yet) and the done button's slide.
  EXPECT_EQ(tween::live_count() - before, 5u);
}

class FoamThreshold : public HitCounters, public ::testing::WithParamInterface<Threshold> {};

TEST_P(FoamThreshold, TheCoatFoamsInOnTheHitThatReachesTheListLessTwelveHundred) {
  const Threshold t = GetParam();
  auto& foam = jet<HitFoam>();
  const auto bubbles = make_bubbles(t.bubbles);
  const auto hit_ones = make_bubbles(t.completing_hit, 1.0f);
  foam.bubbles = refs(bubbles);
  enter(GameState::Shower);
  for (int hit = 1; hit <= t.completing_hit; ++hit) {
    EXPECT_FALSE(done_revealed()) << "before hit " << hit;
    foam.OnParticleCollision(*hit_ones[static_cast<std::size_t>(hit - 1)]);
    run_frames(pass_frames(t.bubbles));
  }
  EXPECT_TRUE(done_revealed());
  run_seconds(1.1f);
  for (GameObject* b : bubbles) EXPECT_EQ(b->transform().local_scale(), glm::vec3(1.0f));
  EXPECT_FALSE(hit_ones[0]->get_component<SphereCollider>()->enabled());
  EXPECT_EQ(hit_ones[0]->transform().local_scale(), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Lists, FoamThreshold,
                         ::testing::Values(Threshold{"Empty", 0, 1}, Threshold{"Twelve01", 1201, 1},
                                           Threshold{"Twelve03", 1203, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A coat several frames' budget long: the pass walks a bounded share a frame however many hits
// ask for it, hits during a pass fold into one more pass after it, and the button shows as
// the first pass ends.
TEST_F(HitCounters, ACompletionPassWalksABoundedShareOfTheCoatAFrameAndFoldsRepeatedAsks) {
  const int per_frame = bathing::BubbleSweep::kEntriesPerFrame;
  const int count = 3 * per_frame + 10;  // four frames' walk
  auto& foam = jet<HitFoam>();
  const auto bubbles = make_bubbles(count);
  const auto hit_ones = make_bubbles(21, 1.0f);
  foam.bubbles = refs(bubbles);
  foam.hitCount = count - bathing::kBubblesLeftUnhit;  // past the threshold already
  enter(GameState::Shower);
  // Each hit also starts its own bubble's shrink, the first also the body's ramp, and each
  // pass that ends the button's slide (all live for these few frames): the rest are the coat's.
  std::size_t hits = 0;
  std::size_t reveals = 0;
  const auto grown_tweens = [&] { return tween::live_count() - hits - 1 - reveals; };
  const std::size_t before = tween::live_count();
  for (; hits < 20; ++hits) foam.OnParticleCollision(*hit_ones[hits]);
  EXPECT_EQ(grown_tweens() - before, static_cast<std::size_t>(per_frame))
      << "twenty hits in one frame walk one frame's share, not the coat twenty times";
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_FALSE(done_revealed()) << "frame " << frame;
    if (frame == 2) foam.OnParticleCollision(*hit_ones[hits++]);  // asks again mid-pass
    run_frames(1);
  }
  EXPECT_TRUE(done_revealed()) << "shown as the first pass ends";
  reveals = 1;
  EXPECT_EQ(grown_tweens() - before, static_cast<std::size_t>(4 * per_frame))
      << "four frames' share: the first pass met every entry, the second began in the rest";
  run_frames(4);
  reveals = 2;
  EXPECT_EQ(grown_tweens() - before, static_cast<std::size_t>(2 * count))
      << "the asks during the first pass made exactly one more";
  run_frames(4);
  EXPECT_EQ(grown_tweens() - before, static_cast<std::size_t>(2 * count)) << "and no third";
}

TEST_F(HitCounters, AFoamHitUsesTheBubbleUpAndOnlyTheFirstStartsTheBodyRamp) {
  auto& foam = jet<HitFoam>();
  const auto bubbles = make_bubbles(1300, 1.0f);
  foam.bubbles = refs(bubbles);
  body_material().set_float(material_property::kRampThreshold, 0.1f);
  foam.OnParticleCollision(*bubbles[5]);
  EXPECT_EQ(foam.hitCount, 1);
  EXPECT_FALSE(bubbles[5]->get_component<SphereCollider>()->enabled());
  run_seconds(1.1f);
  EXPECT_EQ(bubbles[5]->transform().local_scale(), glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(ramp(body_material()), 1.0f);
  body_material().set_float(material_property::kRampThreshold, 0.5f);
  foam.OnParticleCollision(*bubbles[6]);
  run_seconds(1.1f);
  EXPECT_FLOAT_EQ(ramp(body_material()), 0.5f);
  EXPECT_EQ(foam.hitCount, 2);
}

TEST_F(HitCounters, TheFirstFanHitOnTheDogStartsTheDryingRampAndRevealsLaterHitsOnlyCount) {
  auto& fan = jet<HitFan>();
  GameObject& dog = level.states->dogRig->game_object();
  dog.set_tag("Model");
  GameObject& table = create_object("Table");
  enter(GameState::Fan);
  rig_material().set_float(material_property::kRampThreshold, 1.0f);

  fan.OnParticleCollision(table);
  EXPECT_EQ(fan.hits(), 0);
  EXPECT_FALSE(done_revealed());

  fan.OnParticleCollision(dog);
  EXPECT_EQ(fan.hits(), 1);
  EXPECT_TRUE(done_revealed());
  run_seconds(1.0f);
  const float halfway = ramp(rig_material());
  EXPECT_LT(halfway, 1.0f);
  EXPECT_GT(halfway, 0.67f) << "the drying ramp takes 2 s";
  run_seconds(1.1f);
  EXPECT_FLOAT_EQ(ramp(rig_material()), 0.67f);

  rig_material().set_float(material_property::kRampThreshold, 0.9f);
  level.done->interactable = false;
  fan.OnParticleCollision(dog);
  run_seconds(2.1f);
  EXPECT_EQ(fan.hits(), 2);
  EXPECT_FLOAT_EQ(ramp(rig_material()), 0.9f) << "no second ramp";
  EXPECT_FALSE(done_revealed()) << "no second reveal";
}

}  // namespace
}  // namespace salon::test
