// Tweens: easing, joining and age, start and completion, order between tweens on one property,
// kill, and targets that die while a tween runs.

#include "platform/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/tween_system.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

using tween::Ease;

// Runs game code at a frame hook (step 6) and at destruction (step 12).
struct Hooks : ComponentOf<Hooks> {
  // Both functions may stay empty, so a test sets just the hook it needs. They usually capture the
  // test's locals by reference and must not be called after those are gone.
  std::function<void()> update;
  std::function<void()> destroyed;
  // Runs on every frame while the component lives; a function meant to act once has to guard
  // itself.
  void Update() override {
    if (update) update();
  }
  void OnDestroy() override {
    if (destroyed) destroyed();
  }
};

// A component whose field a value tween drives through a raw pointer, the way game code's
// lambdas capture `this`: a write after its destruction is a use-after-free.
struct Gauge : ComponentOf<Gauge> {
  // Written by the tween's setter through a captured pointer, so the tween must end no later than
  // this component does.
  float level = 0.0f;
};

// Fixture with an open scene, a clock past its first frame and the engine's own tween system. The
// frame arithmetic of the tests rests on one rule: a tween made between frames joins on the next
// pass at age zero, and each later pass adds 1/60 s. After n frames its age is therefore (n -
// 1)/60 s, which is why a one-second tween needs 61 frames.
class TweenTest : public test::EngineTest {
 protected:
  // The base set-up comes first because the lines after it already use the engine. A failed
  // assertion here also keeps the test body from running with a null tween system.
  void SetUp() override {
    EngineTest::SetUp();
    tweens = engine->system<engine::TweenSystem>();
    ASSERT_NE(tweens, nullptr) << "the engine installs its tween system";
    start_scene([] {});
    run_frames(1);  // frame 1 always has dt 0; start from a running clock
  }
  // Frame number used as a time stamp; callbacks store it so that a test can compare the exact
  // pass in which they ran.
  [[nodiscard]] long frame() const { return engine->clock().frame_count(); }
  // Runs frames until the tween has ended, at most `limit`; returns how many ran.
  int run_until_ended(const tween::Tween& t, int limit = 600) {
    // The limit stops an endless or stuck tween from hanging the test. Reaching it is not reported
    // as a failure, so the caller has to check the outcome itself.
    int n = 0;
    while (t.alive() && n < limit) {
      run_frames(1);
      ++n;
    }
    return n;
  }

  engine::TweenSystem* tweens = nullptr;
};

// ---- Easing ------------------------------------------------------------------------------

TEST(Easing, FollowsEachCurve) {
  // The expected values follow from the curves. Default is 1 - (1 - p)^2, so 0.25 gives 1 - 0.5625
  // = 0.4375. InOutQuad is 2p^2 up to the middle and mirrored after it: 0.125 at 0.25, 0.875 at
  // 0.75. OutBack is InBack turned round, 1 - InBack(1 - p), hence -0.0876975 and 1.0876975 at
  // 0.5. The back curves leave the range 0 to 1 on purpose, so callers must not clamp them.
  struct Case {
    Ease ease;
    float p;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.0f, 0.0f},         {Ease::Linear, 0.3f, 0.3f},
      {Ease::Linear, 1.0f, 1.0f},         {Ease::Default, 0.25f, 0.4375f},
      {Ease::Default, 0.5f, 0.75f},       {Ease::Default, 1.0f, 1.0f},
      {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InOutQuad, 1.0f, 1.0f},
      {Ease::InBack, 0.0f, 0.0f},         {Ease::InBack, 0.25f, -0.0641366f},
      {Ease::InBack, 0.5f, -0.0876975f},  {Ease::InBack, 1.0f, 1.0f},
      {Ease::OutBack, 0.0f, 0.0f},        {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBack, 0.75f, 1.0641366f}, {Ease::OutBack, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.p);
    EXPECT_NEAR(tween::ease(c.ease, c.p), c.expected, 1e-6f);
  }
}

// ---- Joining, age, start -----------------------------------------------------------------

TEST_F(TweenTest, JoiningPassWritesTheStartAndAOneSecondTweenEndsSixtyPassesLater) {
  auto& o = create_object("O");
  o.transform().set_local_scale(glm::vec3(0.0f));
  long started = -1, completed = -1;
  int completions = 0;
  const tween::Tween t = tween::scale(o, glm::vec3(1.0f), 1.0f)
                             .set_ease(Ease::Linear)
                             .on_start([&] { started = frame(); })
                             .on_complete([&] {
                               completed = frame();
                               ++completions;
                             });
  const long join = frame() + 1;  // made between frames: before the next frame's pass
  run_frames(1);
  EXPECT_EQ(started, join);
  EXPECT_EQ(o.transform().local_scale(), glm::vec3(0.0f)) << "the joining pass must not age it";
  run_frames(1);
  EXPECT_NEAR(o.transform().local_scale().x, 1.0f / 60.0f, 1e-6f);
  // That makes 60 frames in all, but the joining one added no age, so the tween stands at 59/60
  // and is still running.
  run_frames(58);
  EXPECT_TRUE(t.alive());
  EXPECT_EQ(completed, -1);
  EXPECT_NEAR(o.transform().local_scale().x, 59.0f / 60.0f, 1e-5f);
  run_frames(1);
  EXPECT_EQ(completed, join + 60);
  EXPECT_FALSE(t.alive());
  EXPECT_EQ(o.transform().local_scale(), glm::vec3(1.0f));
  // Ten idle passes more, to show that completion is reported once and that nothing stays in the
  // live count.
  run_frames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tween::live_count(), 0u);
}

TEST_F(TweenTest, ARunOfFrameStepsEndsOnThePassWhereTheStepsAddUpToTheDuration) {
  // 1/50 s and 0.1 s are a hair short as floats: n steps must still count as n·dt.
  const double steps[] = {1.0 / 60.0, 1.0 / 50.0, 1.0 / 30.0, 0.1, 0.25};
  const float durations[] = {0.5f, 1.0f, 2.0f};
  for (double dt : steps) {
    for (float duration : durations) {
      SCOPED_TRACE(testing::Message() << "dt " << dt << ", " << duration << " s");
      auto& o = create_object("O");
      const tween::Tween t = tween::scale(o, glm::vec3(2.0f), duration).set_delay(duration);
      // Delay and duration are equal, so the whole life is twice the duration: 0.5 s at 1/30 gives
      // 30 steps. Rounding is needed because the division can land just under the whole number,
      // and a plain cast would then lose a step.
      const int n = static_cast<int>(std::lround(2.0 * duration / dt));
      engine->frame(dt);  // joins
      // After the joining frame this adds n - 1 steps, leaving the tween exactly one step short.
      // The next frame must end it, neither earlier nor later.
      for (int k = 1; k < n; ++k) engine->frame(dt);
      EXPECT_TRUE(t.alive());
      engine->frame(dt);
      EXPECT_FALSE(t.alive());
    }
  }
}

// Each new tween notes the frame of its own start, and that is compared with the frame in which it
// was made. Work done before the tween pass joins the same frame's pass; work done inside the pass
// or after it has to wait for the next one.
TEST_F(TweenTest, FrameHooksJoinThisPassWhileCallbacksAndEndOfFrameWorkJoinTheNext) {
  auto& o = create_object("O");
  auto& doomed = create_object("Doomed");
  long from_update = -1, from_complete = -1, from_destroy = -1, chained_end = -1;
  long update_frame = -1, first_complete = -1, destroy_frame = -1;

  auto& hooks = o.add_component<Hooks>();
  hooks.update = [&] {
    // The hook fires every frame, and without this guard each frame would add another move and
    // overwrite the noted frame.
    if (update_frame != -1) return;
    update_frame = frame();
    tween::move(o, {1, 0, 0}, 1.0f).on_start([&] { from_update = frame(); });
  };
  doomed.add_component<Hooks>().destroyed = [&] {
    destroy_frame = frame();
    tween::scale(o, {2, 2, 2}, 1.0f).on_start([&] { from_destroy = frame(); });
  };
  // With no duration this one completes in its joining pass, so its callback makes the chained
  // tween while the pass is still going on.
  tween::move_y(o, 3.0f, 0.0f).on_complete([&] {
    first_complete = frame();
    tween::move_x(o, 5.0f, 1.0f).on_start([&] { from_complete = frame(); }).on_complete([&] {
      chained_end = frame();
    });
  });
  // Only marks the object; the removal, and with it the destroyed hook, comes at the end of the
  // next frame, after that frame's pass.
  destroy(doomed);
  run_frames(3);
  // The chained tween joins one frame after the first completion and then needs 60 passes; 1.2 s
  // more is enough to see its end.
  run_until(now() + 1.2f);

  EXPECT_EQ(from_update, update_frame) << "made at step 6: joins that frame's pass";
  EXPECT_EQ(first_complete, update_frame);
  EXPECT_EQ(from_complete, first_complete + 1) << "made during the pass: joins the next";
  EXPECT_EQ(chained_end, first_complete + 1 + 60);
  EXPECT_EQ(from_destroy, destroy_frame + 1) << "made at step 12: joins the next pass";
}

TEST_F(TweenTest, DelayedStartCapturesTheGetterThenRunsTheStartCallbackThenWrites) {
  // The money count: the label shows the old balance first, though the start callback has
  // already stored the new one.
  auto& label = create_object("MoneyText");
  // The getter must be read before the start callback raises this to 150. Read afterwards, the
  // count would run from 150 to 150 and the label would never show the old amount.
  int balance = 100;
  std::vector<std::string> log;
  tween::value_int(
      label,
      [&] {
        log.push_back("get " + std::to_string(balance));
        return balance;
      },
      [&](int v) { log.push_back("set " + std::to_string(v)); }, 150, 0.5f)
      .set_delay(0.5f)
      .on_start([&] {
        balance += 50;
        log.push_back("start");
      });
  run_frames(30);  // the joining pass and 29 more: age 29/60 s is short of the delay
  EXPECT_TRUE(log.empty());
  run_frames(1);
  ASSERT_EQ(log, (std::vector<std::string>{"get 100", "start", "set 100"}));
  // The run began at age 30/60 s and lasts another 30 passes, so this ends it on the target
  // itself.
  run_frames(30);
  EXPECT_EQ(log.back(), "set 150");
  EXPECT_EQ(std::count(log.begin(), log.end(), "get 100"), 1);
  EXPECT_EQ(tween::live_count(), 0u);
}

TEST_F(TweenTest, ZeroDurationWritesTheEndAndCompletesInItsFirstPass) {
  struct Case {
    float delay;
    // A delay of 0.25 s is 15 passes of age, and the joining pass comes on top: 16.
    int passes;  // counting the joining pass
  } cases[] = {{0.0f, 1}, {0.25f, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay);
    auto& o = create_object("O");
    std::vector<std::string> log;
    tween::scale(o, {2, 3, 4}, 0.0f)
        .set_delay(c.delay)
        .on_start([&] { log.push_back("start " + std::to_string(frame())); })
        .on_complete([&] { log.push_back("complete " + std::to_string(frame())); });
    const long due = frame() + c.passes;
    // For the case without delay this runs no frame at all, so the checks below see the state
    // before the first pass.
    run_frames(c.passes - 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(o.transform().local_scale(), glm::vec3(1.0f));
    run_frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start " + std::to_string(due),
                                             "complete " + std::to_string(due)}));
    EXPECT_EQ(o.transform().local_scale(), glm::vec3(2, 3, 4));
  }
}

// ---- Completion --------------------------------------------------------------------------

TEST_F(TweenTest, CompletionWritesTheEndValueExactly) {
  const Ease eases[] = {Ease::Default, Ease::Linear, Ease::InOutQuad, Ease::InBack, Ease::OutBack};
  const float durations[] = {0.37f, 0.5f, 1.3f};
  for (Ease ease : eases) {
    for (float duration : durations) {
      SCOPED_TRACE(testing::Message()
                   << "ease " << static_cast<int>(ease) << ", " << duration << " s");
      auto& bubble = create_object("Bubble");
      bubble.transform().set_local_scale(glm::vec3(0.2f, 0.3f, 0.4f));
      // The value tweens capture this and the colour by reference, and both go out of scope with
      // each turn of the loop. Every tween must have ended by then, which the live count at the
      // bottom confirms.
      float level = 0.1f;
      glm::vec4 colour(0.0f);
      const tween::Tween grow = tween::scale(bubble, glm::vec3(1.0f), duration).set_ease(ease);
      tween::move(bubble, {0.3f, -7.1f, 2.9f}, duration).set_ease(ease);
      tween::value(
          bubble, [&] { return level; }, [&](float v) { level = v; }, 0.7f, duration)
          .set_ease(ease);
      tween::value_vec4(
          bubble, [&] { return colour; }, [&](glm::vec4 v) { colour = v; },
          {0.9f, 0.1f, 0.33f, 1.0f}, duration)
          .set_ease(ease);
      // Waiting for one is enough: all four were made between the same two frames with the same
      // duration, so they end in the same pass.
      run_until_ended(grow);
      EXPECT_EQ(bubble.transform().local_scale(), glm::vec3(1.0f));
      EXPECT_EQ(bubble.transform().position(), glm::vec3(0.3f, -7.1f, 2.9f));
      EXPECT_EQ(level, 0.7f);
      EXPECT_EQ(colour, glm::vec4(0.9f, 0.1f, 0.33f, 1.0f));
      EXPECT_EQ(tween::live_count(), 0u);
    }
  }
}

TEST_F(TweenTest, EndlessYoyoReplaysTheRunBackwardsAndNeverCompletes) {
  auto& o = create_object("Hand");
  float value = 0.0f;
  int reads = 0;
  bool completed = false;
  // Out-back is lopsided, so a replay that merely restarted forwards would not match.
  const tween::Tween t = tween::value(
                             o,
                             [&] {
                               ++reads;
                               return value;
                             },
                             [&](float v) { value = v; }, 10.0f, 0.5f)
                             .set_ease(Ease::OutBack)
                             .set_loops(-1)
                             .set_id("as")
                             .on_complete([&] { completed = true; });
  std::vector<float> v;  // v[k]: after k passes past the joining one
  // Counts from 0 to 180 inclusive, so v[0] is the joining pass and v[180] the end of the sixth
  // run. A run of 0.5 s takes 30 passes.
  for (int k = 0; k <= 180; ++k) {
    run_frames(1);
    v.push_back(value);
  }
  for (int k = 0; k <= 30; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(v[30 + k], v[30 - k], 1e-3f) << "odd runs are the forward run backwards";
    EXPECT_NEAR(v[60 + k], v[k], 1e-3f) << "even runs repeat it";
    // The run from pass 150 to 180 is number five counted from zero, an odd one, so it goes
    // backwards like the run from 30 to 60. Pass 160 must match pass 20.
    EXPECT_NEAR(v[150 + k], v[30 - k], 1e-3f);
  }
  EXPECT_NEAR(v[15], 10.0f * tween::ease(Ease::OutBack, 0.5f), 1e-3f);
  EXPECT_GT(*std::max_element(v.begin(), v.end()), 10.0f) << "the overshoot is kept";
  EXPECT_EQ(reads, 1) << "start and end are captured once";
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.alive());
  ASSERT_NE(tweens->name_of(t.id()), nullptr);
  EXPECT_EQ(*tweens->name_of(t.id()), "as");
  // An endless tween has no completion of its own, so killing its target is what ends it here. Its
  // name can no longer be looked up afterwards.
  tween::kill(o);
  EXPECT_FALSE(t.alive());
  EXPECT_EQ(tweens->name_of(t.id()), nullptr);
}

// Every second run goes back to the start, so the final value depends on whether the count is odd:
// three loops from 2 to 8 end at 8, two end at 2. Completion is due after all runs, 15 passes
// each.
TEST_F(TweenTest, CountedLoopsGoBackAndForthAndCompleteOnTheLastRun) {
  struct Case {
    int loops;
    float end;
  } cases[] = {{1, 8.0f}, {2, 2.0f}, {3, 8.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loops << " loops");
    auto& o = create_object("O");
    float value = 2.0f;
    long completed = -1;
    tween::value(
        o, [&] { return value; }, [&](float v) { value = v; }, 8.0f, 0.25f)
        .set_ease(Ease::Linear)
        .set_loops(c.loops)
        .on_complete([&] { completed = frame(); });
    const long join = frame() + 1;
    run_frames(16);  // 15 passes of age: the first run's end
    EXPECT_NEAR(value, 8.0f, 1e-4f);
    // Brings the total to 75 passes of age, well past the 45 that the longest case needs.
    run_frames(60);
    EXPECT_EQ(completed, join + 15 * c.loops);
    EXPECT_EQ(value, c.end);
  }
}

// ---- Several tweens on one property --------------------------------------------------------

TEST_F(TweenTest, NewestWritesLastAndTheOlderTakesOverWhenItEnds) {
  auto& o = create_object("DoneButton");
  o.transform().set_position({0, 5, 0});
  const tween::Tween older = tween::move_x(o, 12.0f, 2.0f).set_ease(Ease::Linear);
  const long join = frame() + 1;
  // Where the older tween alone would put x: a straight line from 0 to 12 over 120 passes. After
  // 31 frames its age is 30 passes, so x is 12 * 30 / 120 = 3.
  auto x_of_older = [&] { return 12.0f * static_cast<float>(frame() - join) / 120.0f; };
  run_frames(31);
  EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-4f);

  tween::move_x(o, -6.0f, 0.5f).set_ease(Ease::Linear);
  run_frames(1);  // the newer joins after the older wrote: it starts from that value
  // Kept as a number because the formula moves on with the frame count. The older tween wrote 3.1
  // in this pass, just before the newer one captured its start.
  const float newer_start = x_of_older();
  EXPECT_NEAR(o.transform().position().x, newer_start, 1e-4f);
  for (int k = 1; k < 30; ++k) {
    run_frames(1);
    ASSERT_NEAR(o.transform().position().x, newer_start + (-6.0f - newer_start) * k / 30.0f, 1e-4f)
        << k;
  }
  run_frames(1);
  EXPECT_EQ(o.transform().position().x, -6.0f);
  EXPECT_TRUE(older.alive());
  // Only the older one writes now. It kept ageing while it was overwritten, so x jumps from -6 to
  // 12 * 62 / 120 = 6.2 instead of resuming where it was covered.
  run_frames(1);
  EXPECT_NEAR(o.transform().position().x, x_of_older(), 1e-4f) << "the older takes over";
  run_until_ended(older);
  // The y of 5 set at the beginning is still there, since neither tween wrote that axis.
  EXPECT_EQ(o.transform().position(), glm::vec3(12, 5, 0));
}

// ---- Kill and dead targets -----------------------------------------------------------------

TEST_F(TweenTest, KillEndsEveryTweenOfThatTargetWithoutCallbacksAndKeepsTheLastValue) {
  auto& o = create_object("O");
  auto& other = create_object("Other");
  float level = 0.0f;
  int callbacks = 0;
  const tween::Tween grow = tween::scale(o, glm::vec3(4.0f), 1.0f);
  tween::scale(o, glm::vec3(4.0f), 1.0f).on_complete([&] { ++callbacks; });
  const tween::Tween fill = tween::value(
                                o, [&] { return level; }, [&](float v) { level = v; }, 1.0f, 1.0f)
                                .on_complete([&] { ++callbacks; });
  // Still waiting in its delay when the kill comes, so this covers tweens that have not started
  // yet.
  tween::move(o, {1, 1, 1}, 1.0f).set_delay(5.0f).on_start([&] { ++callbacks; });
  const tween::Tween bystander = tween::scale(other, glm::vec3(2.0f), 0.5f);
  run_frames(20);
  const glm::vec3 scale_at_kill = o.transform().local_scale();
  const float level_at_kill = level;
  ASSERT_GT(level_at_kill, 0.0f);
  tween::kill(o);
  EXPECT_FALSE(grow.alive());
  EXPECT_FALSE(fill.alive());
  EXPECT_TRUE(bystander.alive());
  EXPECT_EQ(tween::live_count(), 1u);
  // Over six seconds, long enough for the delayed move to have started and finished if the kill
  // had missed it.
  run_frames(400);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(o.transform().local_scale(), scale_at_kill);
  EXPECT_EQ(o.transform().position(), glm::vec3(0.0f));
  EXPECT_EQ(level, level_at_kill);
  EXPECT_EQ(other.transform().local_scale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, ATweenKilledDuringThePassIsSkippedInThatPass) {
  auto& trigger = create_object("Trigger");
  auto& hand = create_object("Hand");
  hand.transform().set_local_scale(glm::vec3(0.0f));
  bool hand_completed = false;
  // Made first, so it runs first in the pass where it completes.
  tween::move(trigger, {1, 0, 0}, 0.0f).set_delay(0.2f).on_complete([&] { tween::kill(hand); });
  tween::scale(hand, glm::vec3(1.0f), 1.0f).set_ease(Ease::Linear).on_complete([&] {
    hand_completed = true;
  });
  // Leaves both tweens at age 11/60 s, one pass before the trigger's delay of 12/60 s is over.
  run_frames(12);  // the joining pass and 11 more
  EXPECT_NEAR(hand.transform().local_scale().x, 11.0f / 60.0f, 1e-5f);
  run_frames(1);  // age 0.2 s: the trigger completes and kills the hand before its turn
  EXPECT_EQ(trigger.transform().position(), glm::vec3(1, 0, 0));
  // The hand keeps the value of the previous pass. Had it still had its turn, it would stand at
  // 12/60.
  EXPECT_NEAR(hand.transform().local_scale().x, 11.0f / 60.0f, 1e-5f);
  run_frames(60);
  EXPECT_NEAR(hand.transform().local_scale().x, 11.0f / 60.0f, 1e-5f);
  EXPECT_FALSE(hand_completed);
}

TEST_F(TweenTest, CallbacksInThePassSeeTheLiveTweensAndKillExactly) {
  auto& a = create_object("A");
  auto& b = create_object("B");
  auto& c = create_object("C");
  std::size_t seen = 0;
  bool b_completed = false;
  // The first ends in the pass, so the pass is compacting when the third's callback runs.
  tween::scale(a, glm::vec3(2.0f), 0.0f);
  tween::scale(b, glm::vec3(2.0f), 1.0f).on_complete([&] { b_completed = true; });
  tween::move(a, {1, 0, 0}, 0.0f).on_complete([&] {
    // Four tweens were made: the first has already ended and the third is ending right now, so
    // neither counts. The fourth counts although its turn in this pass is still to come.
    seen = tween::live_count();
    tween::kill(b);
  });
  const tween::Tween last = tween::scale(c, glm::vec3(2.0f), 1.0f);
  run_frames(1);
  EXPECT_EQ(seen, 2u) << "the second and the fourth";
  EXPECT_EQ(tween::live_count(), 1u);
  EXPECT_TRUE(last.alive());
  run_frames(70);
  EXPECT_FALSE(b_completed);
  EXPECT_EQ(c.transform().local_scale(), glm::vec3(2.0f));
}

// Covers four ways a tween can depend on a destroyed object: it targets the object, targets a
// child of it, is owned by one of its components, or is still waiting in its delay. All have to
// end without a callback.
TEST_F(TweenTest, ADestroyedTargetOrOwnerEndsItsTweensSilently) {
  auto& o = create_object("MoneyCopy");
  auto& child = create_object("Glint", &o);
  Gauge* gauge = &o.add_component<Gauge>();
  int callbacks = 0;
  const tween::Tween hop = tween::jump(o, {0, 0, 5}, 2.0f, 1.0f).on_complete([&] { ++callbacks; });
  tween::scale(child, glm::vec3(3.0f), 1.0f).on_complete([&] { ++callbacks; });
  // The owner is the component, not its object, so the tween's life is tied to the memory that the
  // two lambdas reach through the raw pointer.
  tween::value(
      *gauge, [gauge] { return gauge->level; }, [gauge](float v) { gauge->level = v; }, 1.0f, 1.0f)
      .on_complete([&] { ++callbacks; });
  tween::scale(o, glm::vec3(3.0f), 1.0f).set_delay(2.0f).on_start([&] { ++callbacks; });
  run_frames(10);
  EXPECT_GT(gauge->level, 0.0f);
  EXPECT_EQ(tween::live_count(), 4u);
  destroy(o);
  run_frames(1);  // still alive through this frame's pass; removed at its end
  EXPECT_FALSE(hop.alive());
  EXPECT_EQ(tween::live_count(), 0u);
  // Also longer than the 3 s that the delayed scale would have needed, so a late start would show
  // up in the callback count.
  run_frames(200);  // a write through the dead gauge would be a use-after-free
  EXPECT_EQ(callbacks, 0);
}

// ---- Kinds ------------------------------------------------------------------------------

TEST_F(TweenTest, JumpPeaksAtMidTimeInLocalAxesAndLandsExactly) {
  const Ease eases[] = {Ease::Linear, Ease::Default, Ease::OutBack};
  for (Ease ease : eases) {
    SCOPED_TRACE(static_cast<int>(ease));
    auto& parent = create_object("UI");
    // An offset and scaled parent makes local and world coordinates differ; a jump worked out in
    // world space would miss the numbers below.
    parent.transform().set_position({100, 0, 0});
    parent.transform().set_local_scale(glm::vec3(2.0f));
    auto& coin = create_object("Coin", &parent);
    coin.transform().set_local_position({1, 0, 0});
    tween::jump(coin, {5, 2, 0}, 3.0f, 1.0f).set_ease(ease);
    run_frames(31);  // the joining pass and 30 more: mid-time
    const float e = tween::ease(ease, 0.5f);
    // Only the ground path follows the easing; the hop adds its full height of 3 at mid-time.
    // Linear gives x = 1 + 4 * 0.5 = 3 and y = 1 + 3 = 4, while Default, with e = 0.75, gives x =
    // 4 and y = 4.5.
    EXPECT_NEAR(coin.transform().local_position().x, 1.0f + 4.0f * e, 1e-4f);
    EXPECT_NEAR(coin.transform().local_position().y, 2.0f * e + 3.0f, 1e-4f);
    run_frames(30);
    EXPECT_EQ(coin.transform().local_position(), glm::vec3(5, 2, 0));
  }
}

TEST_F(TweenTest, HopHeightPeaksAtMidTimeWhateverTheEasing) {
  auto& coin = create_object("Coin");
  // Start and end share the same y, so the height seen is the hop alone. In-back is far from
  // half-way at mid-time, so a hop that followed the easing would peak in another pass.
  tween::jump(coin, {3, 0, 0}, 7.0f, 1.0f).set_ease(Ease::InBack);
  float highest = 0.0f;
  long highest_at = -1;
  const long join = frame() + 1;
  for (int k = 0; k <= 60; ++k) {
    run_frames(1);
    if (coin.transform().local_position().y > highest) {
      highest = coin.transform().local_position().y;
      highest_at = frame();
    }
  }
  EXPECT_NEAR(highest, 7.0f, 1e-4f);
  EXPECT_EQ(highest_at, join + 30);
}

// Signed turn from one angle to the other by the shorter way, from -180 up to but not including
// 180; an exact half turn gives -180. Adding 540 keeps the argument of fmod positive for angles
// within 0 to 360, as fmod keeps the sign. From 350 to 10: -340 + 540 = 200, less 180 is 20.
float signed_degrees(float from, float to) {
  return std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
}

TEST_F(TweenTest, RotationGoesTheShorterWay) {
  struct Case {
    float from, to;
  } cases[] = {{350, 10}, {10, 350}, {0, 270}, {300, 100}, {45, 135}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    auto& dog = create_object("Dog");
    dog.transform().set_euler_angles({0, c.from, 0});
    tween::rotate_to(dog, {0, c.to, 0}, 1.0f).set_ease(Ease::Linear);
    const float arc = signed_degrees(c.from, c.to);
    for (int k = 0; k <= 60; ++k) {
      run_frames(1);
      const float turned = signed_degrees(c.from, dog.transform().euler_angles().y);
      // Checked in every pass, as a turn the long way round would end at the same angle. From 300
      // to 100 the way is +160 through zero, so the turn so far has to stay between 0 and 160.
      ASSERT_GE(turned, std::min(0.0f, arc) - 1e-2f) << "pass " << k;
      ASSERT_LE(turned, std::max(0.0f, arc) + 1e-2f) << "pass " << k;
      if (k == 30) {
        EXPECT_NEAR(turned, arc / 2.0f, 1e-2f);
      }
    }
    const glm::vec3 end = dog.transform().euler_angles();
    // Compared as a turn, so that an end just below 360 still counts as close to 0.
    EXPECT_NEAR(signed_degrees(end.y, c.to), 0.0f, 1e-3f);
    EXPECT_NEAR(end.x, 0.0f, 1e-3f);
    EXPECT_NEAR(end.z, 0.0f, 1e-3f);
  }
}

TEST_F(TweenTest, RotationTargetsTheWorldRotationUnderATurnedParent) {
  auto& turntable = create_object("Turntable");
  turntable.transform().set_euler_angles({0, 90, 0});
  auto& dog = create_object("Dog", &turntable);
  tween::rotate_to(dog, {0, 10, 0}, 0.5f);
  run_frames(40);
  EXPECT_NEAR(dog.transform().euler_angles().y, 10.0f, 1e-3f);
  // The parent contributes 90 of yaw, so a world yaw of 10 needs 10 - 90 = -80 locally, which
  // reads back as 280.
  EXPECT_NEAR(dog.transform().local_euler_angles().y, 280.0f, 1e-3f);
}

// The two tweens overlap on one position. If either wrote the whole vector, it would undo the
// other's axis or disturb z, and the parent's offset and scale would expose a mix-up of local and
// world values.
TEST_F(TweenTest, MoveXAndMoveYWriteOnlyTheirAxisInWorldSpace) {
  auto& panel_parent = create_object("Canvas");
  panel_parent.transform().set_position({10, 20, 30});
  panel_parent.transform().set_local_scale(glm::vec3(0.5f));
  auto& panel = create_object("Panel", &panel_parent);
  panel.transform().set_position({1, 2, 3});
  tween::move_x(panel, -4.0f, 0.5f);
  tween::move_y(panel, 9.0f, 1.0f);
  // The move along x has just ended while the one along y is half-way, so from here on x has to
  // hold while y is still being written.
  run_frames(31);
  EXPECT_NEAR(panel.transform().position().x, -4.0f, 1e-4f);
  EXPECT_NEAR(panel.transform().position().z, 3.0f, 1e-4f);
  run_frames(30);
  EXPECT_NEAR(panel.transform().position().x, -4.0f, 1e-4f);
  EXPECT_NEAR(panel.transform().position().y, 9.0f, 1e-4f);
  EXPECT_NEAR(panel.transform().position().z, 3.0f, 1e-4f);
}

TEST_F(TweenTest, IntTweenRoundsHalfAwayFromZeroAndIsExactAtBothEnds) {
  // Eighth-second frames make every p a binary fraction, so the ties are true ties.
  struct Case {
    int from, to;
    // From 0 to 5 the fourth step is 2.5 and rounds to 3; from 0 to -5 it is -2.5 and rounds to
    // -3. From 3 to 0 it is 1.5 and rounds to 2, which shows that the value is rounded, not the
    // distance covered.
    std::vector<int> expected;  // at p = 0, 1/8, ..., 1
  } cases[] = {
      {0, 5, {0, 1, 1, 2, 3, 3, 4, 4, 5}},
      {0, -5, {0, -1, -1, -2, -3, -3, -4, -4, -5}},
      {3, 0, {3, 3, 2, 2, 2, 1, 1, 0, 0}},
      {-3, 0, {-3, -3, -2, -2, -2, -1, -1, 0, 0}},
      // Beyond float's integers: the ends still land exactly.
      {16777217,
       33554435,
       {16777217, 18874369, 20971522, 23068674, 25165826, 27262978, 29360131, 31457283, 33554435}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    auto& text = create_object("MoneyText");
    int balance = c.from;
    std::vector<int> written;
    tween::value_int(
        text, [&] { return balance; }, [&](int v) { written.push_back(v); }, c.to, 1.0f)
        .set_ease(Ease::Linear);
    // Nine frames: the first joins and writes p = 0, and eight more of 1/8 s reach p = 1. The
    // setter must be called once in each, as the whole list is compared.
    for (int k = 0; k <= 8; ++k) engine->frame(0.125);
    EXPECT_EQ(written, c.expected);
  }
}

TEST_F(TweenTest, Vec3ValueTweenDrivesTheWholeVector) {
  auto& rig = create_object("CameraSwitcher");
  glm::vec3 offset(0, 1, -2);
  tween::value_vec3(
      rig, [&] { return offset; }, [&](glm::vec3 v) { offset = v; }, {4, 3, 2}, 1.0f)
      .set_ease(Ease::Linear)
      .set_delay(0.5f);
  run_frames(31 + 30);  // joining, the delay, then half the run
  EXPECT_NEAR(offset.x, 2.0f, 1e-4f);
  EXPECT_NEAR(offset.y, 2.0f, 1e-4f);
  EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
  run_frames(30);
  EXPECT_EQ(offset, glm::vec3(4, 3, 2));
}

// ---- Callbacks and lifecycles -----------------------------------------------------------

TEST_F(TweenTest, ACallbackMayDestroyItsOwnTarget) {
  auto& copy = create_object("MoneyCopy");
  bool other_completed = false;
  tween::move(copy, {0, 10, 0}, 0.5f).on_complete([&] { destroy(copy); });
  tween::scale(copy, glm::vec3(0.0f), 2.0f).on_complete([&] { other_completed = true; });
  // One joining pass and 30 more complete the move, and the object goes at the end of that frame.
  // The scale tween is then only a quarter through and must end without its callback.
  run_frames(32);
  EXPECT_EQ(find_object("MoneyCopy"), nullptr);
  run_frames(200);
  EXPECT_FALSE(other_completed);
  EXPECT_EQ(tween::live_count(), 0u);
}

TEST_F(TweenTest, ACallbackMayChainTweensOnItsTargetAndStartMany) {
  auto& hand = create_object("Hand");
  std::vector<GameObject*> bubbles;
  for (int i = 0; i < 3000; ++i) bubbles.push_back(&create_object("Bubble"));
  // More new tweens than a pool chunk holds, made while the pass is inside this callback.
  tween::move(hand, {1, 0, 0}, 0.5f).on_complete([&] {
    for (GameObject* b : bubbles) tween::scale(*b, glm::vec3(0.0f), 0.5f);
    tween::move(hand, {1, 1, 0}, 0.5f).set_ease(Ease::Linear);
  });
  run_frames(31);
  EXPECT_EQ(hand.transform().position(), glm::vec3(1, 0, 0));
  // The 3000 bubbles and the hand's second move; the first move, whose callback made them, no
  // longer counts.
  EXPECT_EQ(tween::live_count(), 3001u);
  // The new tweens join on the first of these frames, so 15 passes of age bring them to 0.25 s,
  // half their run. The 15 frames after that complete them.
  run_frames(16);
  EXPECT_NEAR(hand.transform().position().y, 0.5f, 1e-4f);
  run_frames(15);
  EXPECT_EQ(hand.transform().position(), glm::vec3(1, 1, 0));
  EXPECT_EQ(bubbles.back()->transform().local_scale(), glm::vec3(0.0f));
  EXPECT_EQ(tween::live_count(), 0u);
}

TEST_F(TweenTest, TweensRunOnInactiveTargets) {
  auto& item = create_object("Item");
  item.set_active(false);
  tween::scale(item, glm::vec3(0.0f), 0.3f);
  run_frames(20);
  EXPECT_EQ(item.transform().local_scale(), glm::vec3(0.0f));
}

TEST_F(TweenTest, AKeptObjectsTweenOutlivesASceneLoadWhileTheOthersEndSilently) {
  engine->scene_list().add("Next", [] { create_object("InNext"); });
  auto& kept = create_object("Music");
  auto& local = create_object("Prop");
  dont_destroy_on_load(kept);
  float volume = 0.0f;
  bool prop_completed = false;
  const tween::Tween fade = tween::value(
      kept, [&] { return volume; }, [&](float v) { volume = v; }, 1.0f, 1.0f);
  tween::scale(local, glm::vec3(2.0f), 1.0f).on_complete([&] { prop_completed = true; });
  run_frames(10);
  // Scenes are numbered from zero in the order they were added, so the last index is the one added
  // above. The load itself takes effect in the next frame.
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(1);
  ASSERT_NE(find_object("InNext"), nullptr);
  EXPECT_TRUE(fade.alive());
  // The kept tween now has 71 frames behind it, past the 61 it needs, so the load neither stopped
  // nor restarted it.
  run_frames(60);
  EXPECT_EQ(volume, 1.0f);
  EXPECT_FALSE(prop_completed);
}

// ---- Handles and the pool ------------------------------------------------------------------

TEST_F(TweenTest, AnEndedTweensHandleNeverReachesTheTweenThatReusesItsSlot) {
  EXPECT_FALSE(tween::Tween().alive());
  auto& o = create_object("O");
  tween::Tween first = tween::scale(o, glm::vec3(2.0f), 0.0f);
  run_frames(1);
  EXPECT_FALSE(first.alive());
  bool wrong_callback = false;
  const tween::Tween second = tween::scale(o, glm::vec3(3.0f), 0.5f).set_ease(Ease::Linear);
  // Without this the test would prove nothing: the old handle is only a danger when its index
  // points at the new tween.
  ASSERT_EQ(second.id().index, first.id().index) << "the slot should be reused";
  // Had any of these calls reached the second tween, it would be waiting ten seconds or looping
  // endlessly and could not be finished after 31 frames.
  first.set_delay(10.0f).set_loops(-1).on_complete([&] { wrong_callback = true; });
  EXPECT_FALSE(first.alive());
  EXPECT_TRUE(second.alive());
  run_frames(31);
  EXPECT_FALSE(second.alive());
  EXPECT_FALSE(wrong_callback);
  EXPECT_EQ(o.transform().local_scale(), glm::vec3(3.0f));
}

TEST_F(TweenTest, ASteadyStreamOfTweensReusesThePool) {
  std::vector<GameObject*> bubbles;
  for (int i = 0; i < 1500; ++i) bubbles.push_back(&create_object("Bubble"));
  for (int round = 0; round < 10; ++round) {
    for (GameObject* b : bubbles) tween::scale(*b, glm::vec3(round), 0.05f);
    // A duration of 0.05 s takes three passes after the joining one, so five frames are enough for
    // all to end and free their slots.
    run_frames(5);
    ASSERT_EQ(tween::live_count(), 0u);
    // Ten rounds make 15,000 tweens, yet the pool stays at the 1500 that are alive at once. A slot
    // that was not given back would show here as growth.
    ASSERT_EQ(tweens->capacity(), bubbles.size()) << "round " << round;
  }
}

TEST_F(TweenTest, BadDurationsAndDelaysFallBackToZeroWithAWarning) {
  std::vector<std::string> warnings;
  log::set_sink([&](log::Level level, std::string_view text) {
    if (level == log::Level::Warning) warnings.emplace_back(text);
  });
  auto& o = create_object("O");
  tween::scale(o, glm::vec3(2.0f), -1.0f).set_delay(std::nanf(""));
  run_frames(1);
  // The sink writes into a local vector, so it has to be taken out before the test returns.
  log::set_sink({});
  EXPECT_EQ(o.transform().local_scale(), glm::vec3(2.0f));
  // One for the negative duration and one for the delay that is not a number. Both count as zero,
  // which is why a single frame was enough to reach the end value.
  EXPECT_EQ(warnings.size(), 2u);
}

// A plain test without the fixture, so no engine has installed a tween system here. The threadsafe
// style runs the dying statement in a freshly started copy of the test program, so threads already
// running here cannot upset it.
TEST(TweenWithoutSystem, TestingAHandleIsLegalButStartingATweenNamesTheFix) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_FALSE(tween::Tween().alive());
  Handled owner;
  EXPECT_DEATH(tween::value(
                   owner, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f),
               "add_system<engine::TweenSystem>");
}

}  // namespace
}  // namespace salon
