// The cut checker over the fur's coverage: each change drops a tuft at the shaver with one
// pulse; below 0.85 (compared in double precision) the done button is revealed once; between
// 0.85 and 0.95 the trimming hint goes away.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/haptics/haptics.h"
#include "game/support/level_fixture.h"
#include "game/trimming/cutable.h"

namespace salon {
namespace {

// Feeds chosen coverage ratios into a started level and reads the outcome from the done button,
// the tutorial hint, the haptics count and the tuft pool. Setup enters Cutting before anything is
// published, because the checker compares the ratio frame by frame in that state only. A published
// ratio therefore shows its effects after the frame that follows it. Pulses and pool use add up
// within a test, so later expectations count what earlier publishes did.
class CutCheckerTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    start_level(/*tutorial=*/true);
    level.states->UpdateGameState(GameState::Cutting);
    run_frames(1);
  }
  void publish(float ratio) {
    level.coverage->complete_count(ratio, now());
    run_frames(1);
  }
  bool hint_shown() const { return level.hints->handInfinity->game_object().active_self(); }
  int pulses() const { return engine->haptics().pulse_count(); }
  float done_x() const { return level.done->transform().position().x; }
};

TEST_F(CutCheckerTest, FreshFurRevealsNothingAndKeepsTheHint) {
  // A count of 1.0 means untouched fur, so the ten frames below have no change to react to.
  EXPECT_EQ(level.cut->count, 1.0f) << "the counter's first count is in before start";
  run_frames(10);
  EXPECT_FALSE(level.done->interactable);
  EXPECT_TRUE(hint_shown());
  EXPECT_EQ(pulses(), 0);
}

// One ratio with its expected outcome; reveals stands for both the clickable button and the
// checker's finished flag.
struct Threshold {
  const char* name;
  float ratio;
  bool reveals;
  bool kills_hint;
};

class CutThresholdTest : public CutCheckerTest, public ::testing::WithParamInterface<Threshold> {};

// The float nearest 0.85 is about 0.85000002, which is above 0.85 as a double, so it must not
// reveal; compared as floats the two would be equal. The float nearest 0.95 is about 0.94999999,
// just inside the hint band.
TEST_P(CutThresholdTest, TheRatioIsComparedInDoublePrecision) {
  const Threshold t = GetParam();
  publish(t.ratio);
  EXPECT_EQ(level.done->interactable, t.reveals);
  EXPECT_EQ(level.cut->isStateFinish, t.reveals);
  EXPECT_EQ(hint_shown(), !t.kills_hint);
  if (t.reveals) {
    // The slide must be over by now, so 1.1 s is waited before the position is read.
    run_until(now() + 1.1f);
    EXPECT_NEAR(done_x(), 900.0f, 0.01f) << "slid to the ready place";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CutThresholdTest,
                         ::testing::Values(Threshold{"NearestTo085", 0.85000002f, false, true},
                                           Threshold{"JustBelow085", 0.84999996f, true, false},
                                           Threshold{"NearestTo095", 0.94999999f, false, true},
                                           Threshold{"JustAbove095", 0.95000005f, false, false},
                                           Threshold{"Zero", 0.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutCheckerTest, EachChangeDropsOneTuftAtTheShaverWithOnePulse) {
  publish(0.99f);
  EXPECT_EQ(pulses(), 1);
  GameObject& first = *level.pool->pooledObjects[0];
  EXPECT_TRUE(first.active_self());
  EXPECT_EQ(first.transform().parent(), level.shaver) << "the tuft travels with the tool";
  EXPECT_EQ(first.transform().position(), level.shaver->transform().position());
  run_frames(3);
  EXPECT_EQ(pulses(), 1) << "an unchanged ratio drops nothing";

  publish(0.995f);  // a change upward counts too
  publish(0.98f);   // the pool of two is empty now: no tuft, but still a pulse
  // One pulse for each of 0.99, 0.995 and 0.98, although only the first two got a tuft.
  EXPECT_EQ(pulses(), 3);
  EXPECT_TRUE(level.pool->pooledObjects[1]->active_self());
  EXPECT_FALSE(level.done->interactable);
}

TEST_F(CutCheckerTest, TheButtonIsRevealedOnceAndAJumpPastTheHintBandStillReveals) {
  publish(0.97f);
  EXPECT_TRUE(hint_shown());
  // From 0.97 straight to 0.80 no frame sees a ratio between 0.85 and 0.95, so the hint stays.
  publish(0.80f);
  EXPECT_TRUE(level.done->interactable);
  EXPECT_TRUE(hint_shown()) << "the hint band was jumped over";
  run_until(now() + 1.1f);
  // Parked by hand: a second reveal would slide it back.
  level.done->transform().set_position({1000.0f, 300.0f, 0.0f});
  // Cleared by hand so that a second reveal would show up here as well as in the position.
  level.done->interactable = false;
  publish(0.70f);
  run_until(now() + 1.1f);
  EXPECT_FALSE(level.done->interactable);
  EXPECT_EQ(done_x(), 1000.0f);
}

TEST_F(CutCheckerTest, OutsideCuttingOnlyACutPieceRunsTheCheck) {
  level.states->UpdateGameState(GameState::Menu);
  publish(0.5f);
  EXPECT_FALSE(level.done->interactable) << "no per-frame check outside Cutting";

  // A piece cut by the shaver's collider counts and runs the check through onCut.
  GameObject& blade = create_object("Blade");
  blade.set_tag("Shaver");
  auto& collider = blade.add_component<BoxCollider>();
  GameObject& piece = *level.fur_pieces[0];
  auto& cutable = piece.add_component<Cutable>();
  GameObject& stranger = create_object("Stranger");
  cutable.OnTriggerEnter(stranger.add_component<BoxCollider>());
  EXPECT_TRUE(piece.active_self()) << "another tag is ignored";
  EXPECT_EQ(level.cut->cuttedCount, 0);
  cutable.OnTriggerEnter(collider);
  EXPECT_FALSE(piece.active_self());
  EXPECT_EQ(level.cut->cuttedCount, 1);
  EXPECT_TRUE(level.done->interactable);
  // Still the published 0.5: cutting the piece left the ratio alone, so the reveal came from
  // running the check on the value already stored.
  EXPECT_EQ(level.cut->count, 0.5f);
}

TEST_F(CutCheckerTest, ADestroyedCheckerLeavesTheCutListeners) {
  // The listener list is static and outlives a level, so a checker that stayed in it would be
  // called after its destruction.
  ASSERT_EQ(CutChecker::onCut.size(), 1u);
  destroy(level.cut->game_object());
  run_frames(1);
  EXPECT_TRUE(CutChecker::onCut.empty());
}

}  // namespace
}  // namespace salon
