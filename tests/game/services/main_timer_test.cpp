// The game's one-shot timer: due order, the walk's rules, dismissal.

#include "game/services/main_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/game_manager.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Queues callbacks on a MainTimer, steps the engine and compares the order in which they ran. Each
// Probe method writes its label here, some adding or dismissing timer entries while the timer is
// walking its list. The vector is global so that a run stays on record after its probe is
// destroyed; SetUp clears it for each test.
std::vector<std::string> g_runs;

class Probe : public ComponentOf<Probe> {
 public:
  std::string label;
  MainTimer* timer = nullptr;
  void Ping() { g_runs.push_back(label); }
  // Queues Ping with no delay from inside a callback, to show whether the same walk reaches an
  // entry added behind it.
  void AddsZero() {
    g_runs.push_back(label + ":adds");
    timer->Add(Callback::bind(*this, &Probe::Ping), 0.0f, "");
  }
  void DismissesNext() {
    g_runs.push_back(label + ":dismisses");
    timer->Dismiss("next");
  }
  // Builds a new callback equal to the one now running, so the dismissal looks for an entry that
  // is just being run.
  void DismissesItself() {
    g_runs.push_back(label + ":self");
    timer->Dismiss(Callback::bind(*this, &Probe::DismissesItself));
  }
};

class MainTimerTest : public test::EngineTest {
 protected:
  MainTimer* timer = nullptr;
  Probe* a = nullptr;
  Probe* b = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    g_runs.clear();
    start_scene([this] {
      auto& managers = create_object("Managers");
      timer = &managers.add_component<MainTimer>();
      auto& gm = managers.add_component<GameManager>();
      gm.Timer = timer;
      a = &create_object("A").add_component<Probe>();
      a->label = "a";
      a->timer = timer;
      b = &create_object("B").add_component<Probe>();
      b->label = "b";
      b->timer = timer;
    });
    run_frames(1);
  }
  Callback ping(Probe* p) { return Callback::bind(*p, &Probe::Ping); }
};

TEST_F(MainTimerTest, GameManagerRegistersAndFixesTheFrameRate) {
  EXPECT_TRUE(GameManager::instance.alive());
  EXPECT_EQ(GameManager::instance->Timer.get(), timer);
  // Nothing in the fixture sets this rate; it comes with the GameManager.
  EXPECT_EQ(time::target_fps(), 60);
}

TEST_F(MainTimerTest, ZeroOrNegativeDelayRunsInTheNextWalkOnce) {
  timer->Add(ping(a), 0.0f, "");
  timer->Add(ping(b), -1.0f, "");
  run_frames(1);
  EXPECT_EQ(g_runs, (std::vector<std::string>{"a", "b"}));
  run_frames(5);
  EXPECT_EQ(g_runs.size(), 2u);
  EXPECT_EQ(timer->pending_count(), 0u);
}

TEST_F(MainTimerTest, EarlierDueRunsFirstAndSameFrameDuesRunInListOrder) {
  timer->Add(ping(a), 2.0f, "");
  timer->Add(ping(b), 1.0f, "");
  run_until(now() + 3.0f);
  // Added second but due a second earlier, b runs first: over separate frames the due time
  // decides, not the list.
  EXPECT_EQ(g_runs, (std::vector<std::string>{"b", "a"}));

  g_runs.clear();
  // Both fall due in the seventh frame from now (0.1 s is six frames of 1/60 s).
  timer->Add(ping(a), 0.11f, "");
  timer->Add(ping(b), 0.105f, "");  // due earlier, but in the same frame
  run_until(now() + 0.5f);
  EXPECT_EQ(g_runs, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MainTimerTest, RunsInTheFirstWalkAtOrPastItsDue) {
  const float t0 = now();
  timer->Add(ping(a), 0.5f, "");
  float ran_at = -1;
  while (g_runs.empty() && now() < t0 + 2) {
    run_frames(1);
    if (!g_runs.empty()) ran_at = now();
  }
  EXPECT_GE(ran_at, t0 + 0.5f);
  // At most one frame late, plus a little for rounding in the clock.
  EXPECT_LT(ran_at, t0 + 0.5f + 1.0f / 60.0f + 1e-4f);
}

TEST_F(MainTimerTest, SameCallbackTwiceRunsTwiceAndDismissRemovesOnlyTheEarlier) {
  timer->Add(ping(a), 1.0f, "");
  timer->Add(ping(a), 1.0f, "");
  timer->Dismiss(ping(a));  // a separately made callback for the same method is equal
  EXPECT_EQ(timer->pending_count(), 1u);
  run_until(now() + 1.5f);
  EXPECT_EQ(g_runs, std::vector<std::string>{"a"});
}

TEST_F(MainTimerTest, DismissByTagIgnoresEmptyTagsAndNonMatches) {
  timer->Add(ping(a), 0.0f, "");
  timer->Add(ping(b), 0.0f, "x");
  timer->Dismiss(std::string_view(""));
  timer->Dismiss("nothing");
  // The same owner but another method is no match, so b's Ping stays queued.
  timer->Dismiss(Callback::bind(*b, &Probe::AddsZero));
  EXPECT_EQ(timer->pending_count(), 2u);
  timer->Dismiss("x");
  run_frames(1);
  EXPECT_EQ(g_runs, std::vector<std::string>{"a"});
}

TEST_F(MainTimerTest, CallbacksMayAddAndDismissDuringTheWalk) {
  timer->Add(Callback::bind(*a, &Probe::AddsZero), 0.0f, "");  // its new entry runs in this walk
  timer->Add(Callback::bind(*b, &Probe::DismissesNext), 0.0f,
             "");  // removes the next one before it runs
  timer->Add(ping(b), 0.0f, "next");
  timer->Add(Callback::bind(*a, &Probe::DismissesItself), 0.0f, "");
  timer->Add(ping(b), 0.0f, "");  // still runs after an entry that dismissed itself
  run_frames(1);
  // The a at the end is the Ping queued by a:adds, which joined the list behind all the others. b
  // appears once because the entry tagged "next" was dismissed before its turn.
  EXPECT_EQ(g_runs, (std::vector<std::string>{"a:adds", "b:dismisses", "a:self", "b", "a"}));
  EXPECT_EQ(timer->pending_count(), 0u);
}

TEST_F(MainTimerTest, EntriesOfADestroyedOwnerAreSkippedAndTheWalkPausesWhileInactive) {
  timer->Add(ping(a), 0.0f, "");
  timer->Add(ping(b), 0.0f, "");
  destroy(a->game_object());
  // Both entries are due at once, yet three frames pass without a walk. They are kept meanwhile: b
  // runs in the first frame after reactivation, while a's entry is skipped as its owner is gone.
  timer->game_object().set_active(false);
  run_frames(3);
  EXPECT_TRUE(g_runs.empty());
  timer->game_object().set_active(true);
  run_frames(1);
  EXPECT_EQ(g_runs, std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace salon
