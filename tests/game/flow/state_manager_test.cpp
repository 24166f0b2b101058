// The state machine and the station set-ups over the smallest level that has them all.

#include <gtest/gtest.h>

#include "engine/analytics/analytics_client.h"
#include "game/flow/game_state_names.h"
#include "game/support/level_fixture.h"
#include "platform/physics.h"
#include "support/analytics_file.h"

namespace salon {
namespace {

// Drives the state machine through UpdateGameState() and checks what each state switches on,
// moves, reports and announces. The fixture starts a small level that opens in Menu, and its
// helpers reduce the scene to indices: active prop groups, the live camera rig and the marked
// icon. A table covers the states that have a set-up, and single tests cover transitions, timed
// movements and incomplete scene lists. The probe records notices through the static
// StateManager::instance and OnGameStateChanged, so a test that subscribes it also has to
// unsubscribe it.
struct ListenerProbe : ComponentOf<ListenerProbe> {
  std::vector<GameState> seen;
  std::vector<bool> money_bar_when_seen;
  void on_state(GameState s) {
    seen.push_back(s);
    money_bar_when_seen.push_back(StateManager::instance->MoneyBar->active_self());
    EXPECT_EQ(StateManager::instance->eState, s) << "listeners see the new state";
  }
};

class StateManagerTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    start_level();
  }
  // Indices come out in ascending order, so expected lists have to be written in that order too.
  std::vector<int> active_props() const {
    std::vector<int> active;
    for (std::size_t i = 0; i < level.props.size(); ++i)
      if (level.props[i]->active_self()) active.push_back(static_cast<int>(i));
    return active;
  }
  // A rig counts as live when its priority is 11. Should several have it, the last one is
  // returned; -1 means none.
  int live_rig() const {
    int live = -1;
    for (std::size_t i = 0; i < level.rigs.size(); ++i)
      if (level.rigs[i]->priority() == 11) live = static_cast<int>(i);
    return live;
  }
  // Finds the first icon that carries the level's selected picture, or -1 if none does. It looks
  // at pictures only, so it can give an index even while the strip is hidden.
  int marked_icon() const {
    for (std::size_t i = 0; i < level.progress->products.size(); ++i)
      if (level.progress->products[i]->picture == level.selected) return static_cast<int>(i);
    return -1;
  }
  std::vector<nlohmann::json> events() {
    // Flushed first so that events still waiting in the client are in the file when it is read.
    // The list covers the whole run, with the newest event last.
    engine->analytics().flush();
    return test::read_analytics_file(data_dir / "analytics.jsonl");
  }
  float done_x() const { return level.done->transform().position().x; }
  float ready_x() const { return level.done_marker->transform().position().x; }
};

TEST_F(StateManagerTest, TheLevelStartsInMenuWithItsSetUpAndOneLevelStartEvent) {
  StateManager& sm = *level.states;
  EXPECT_EQ(sm.eState, GameState::Menu);
  EXPECT_EQ(active_props(), std::vector<int>{8});
  EXPECT_FALSE(sm.Turner->active_self());
  EXPECT_TRUE(sm.MoneyBar->active_self());
  EXPECT_FALSE(level.progress->game_object().active_self());
  EXPECT_TRUE(sm.thinkBallon->active_self());
  EXPECT_EQ(live_rig(), 0);
  EXPECT_NE(sm.dogRig->game_object().get_component<MeshCollider>()->shared_mesh(), nullptr)
      << "the pet's collider is baked from its pose";
  EXPECT_NE(level.panel->before->picture, nullptr) << "the before photo";
  const auto ev = events();
  // An exact count, so a second start event sent while the level opens would fail here.
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0], nlohmann::json::parse(R"({"name":"Level_Start","params":{"Level_Start":2}})"));
}

struct SetUpCase {
  GameState state;
  // Indices into level.props that must be active, with no others, in ascending order.
  std::vector<int> props;
  int rig;   // after coming from Menu
  int icon;  // -1: the strip is hidden
  bool money_bar;
  const char* event;
  // The only key in the event's params. Several stations share the name Level_Start, and the key
  // tells them apart.
  const char* key;
};

void PrintTo(const SetUpCase& c, std::ostream* out) { *out << game_state_name(c.state); }

class SetUpTable : public StateManagerTest, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(SetUpTable, EachStateShowsItsPropsRigIconMoneyBarAndReportsItsKey) {
  const SetUpCase& c = GetParam();
  // The grooming states follow on from Cutting, as the done button leads there.
  const bool grooming = c.state != GameState::Upgrade && c.state != GameState::Gallery;
  // Showroom counts as grooming here as well. The Cutting row enters Cutting twice, which also
  // runs its set-up from its own state.
  if (grooming) level.states->UpdateGameState(GameState::Cutting);
  level.states->UpdateGameState(c.state);
  run_frames(1);
  EXPECT_EQ(level.states->eState, c.state);
  EXPECT_EQ(active_props(), c.props);
  EXPECT_EQ(live_rig(), c.rig);
  // The progress strip shows at the stations only, with the station's icon marked.
  EXPECT_EQ(level.progress->game_object().active_self(), c.icon >= 0);
  if (c.icon >= 0) {
    EXPECT_EQ(marked_icon(), c.icon);
  }
  EXPECT_EQ(level.states->MoneyBar->active_self(), c.money_bar);
  const auto ev = events();
  ASSERT_FALSE(ev.empty());
  // Only the newest event matters: the level's start and, for grooming rows, the step through
  // Cutting have already written theirs.
  EXPECT_EQ(ev.back()["name"], c.event);
  // Compares the whole object, so an extra key fails as well as a wrong one.
  EXPECT_EQ(ev.back()["params"], nlohmann::json::object({{c.key, 2}}));
}

// Wash and Fan show icon 0 and rig 1 because these rows reach them straight from Cutting and they
// keep what was set before. Reached through Shower they show icon 2 and rig 3, as a later test
// checks. Gallery likewise still has the menu's rig 0.
INSTANTIATE_TEST_SUITE_P(
    States, SetUpTable,
    ::testing::Values(
        SetUpCase{GameState::Cutting, {0}, 1, 0, false, "Level_Start", "Trimming"},
        SetUpCase{GameState::Idle, {1, 2, 11}, 1, 1, false, "Level_Start", "Color"},
        SetUpCase{GameState::Shower, {3}, 3, 2, false, "Level_Start", "Soap"},
        SetUpCase{GameState::Wash, {4}, 1, 0, false, "Level_Start", "Shower"},
        SetUpCase{GameState::Fan, {5}, 1, 0, false, "Level_Start", "Dryer"},
        SetUpCase{GameState::Acc, {6}, 1, 3, false, "Level_Start", "Accessories"},
        SetUpCase{GameState::Showroom, {7}, 1, -1, true, "Level_Finish", "Level_Finish"},
        SetUpCase{GameState::Upgrade, {9}, 2, -1, true, "Shop_Open", "Shop_Open"},
        SetUpCase{GameState::Gallery, {10}, 0, -1, false, "Gallery_Open", "Gallery_Open"}),
    [](const auto& info) { return game_state_name(info.param.state); });

TEST_F(StateManagerTest, TheThoughtBalloonLeavesForTheShopAndTheAlbumAndComesBackOnTheMenu) {
  StateManager& sm = *level.states;
  // Each pass ends back in Menu, so the album is entered from the same starting point as the shop.
  for (GameState side : {GameState::Upgrade, GameState::Gallery}) {
    SCOPED_TRACE(game_state_name(side));
    sm.UpdateGameState(side);
    run_frames(1);
    EXPECT_FALSE(sm.thinkBallon->active_self());
    sm.UpdateGameState(GameState::Menu);
    run_frames(1);
    EXPECT_TRUE(sm.thinkBallon->active_self());
  }
}

TEST_F(StateManagerTest, WashAndFanKeepTheSoapIconAndTheBathRig) {
  // Goes through the stations in playing order, because the icon and rig seen in Wash are the ones
  // Shower left behind.
  for (GameState s : {GameState::Cutting, GameState::Idle, GameState::Shower, GameState::Wash}) {
    level.states->UpdateGameState(s);
  }
  EXPECT_EQ(marked_icon(), 2);
  EXPECT_EQ(live_rig(), 3);
  level.states->UpdateGameState(GameState::Fan);
  EXPECT_EQ(marked_icon(), 2);
  EXPECT_EQ(live_rig(), 3);
}

TEST_F(StateManagerTest, ColouringRevealsTheDoneButtonAndLaterStationsParkIt) {
  level.states->UpdateGameState(GameState::Idle);
  EXPECT_TRUE(level.done->interactable);
  run_until(now() + 0.5f);
  EXPECT_NE(done_x(), ready_x()) << "it slides over a second";
  // 0.5 + 0.6 = 1.1 s after the state change, just past the one-second slide.
  run_until(now() + 0.6f);
  EXPECT_FLOAT_EQ(done_x(), ready_x());
  for (GameState s : {GameState::Shower, GameState::Wash, GameState::Fan, GameState::Acc}) {
    SCOPED_TRACE(game_state_name(s));
    level.states->UpdateGameState(s);
    EXPECT_FALSE(level.done->interactable);
    run_until(now() + 1.1f);
    // Parked means 20 units along x from the ready marker. The button has to stay there through
    // every later station, not just reach it once.
    EXPECT_FLOAT_EQ(done_x(), ready_x() + 20.0f);
  }
}

TEST_F(StateManagerTest, ColouringHidesEveryFurPieceAndResetsTheTurn) {
  // One piece is hidden beforehand, so the set-up meets both a piece already gone and pieces still
  // showing.
  level.fur_pieces[1]->set_active(false);
  level.states->swipeDetector->rot = 40.0f;
  level.states->UpdateGameState(GameState::Idle);
  for (auto* piece : level.fur_pieces) EXPECT_FALSE(piece->active_self());
  EXPECT_EQ(level.states->swipeDetector->rot, 0.0f);
  EXPECT_FALSE(level.states->GuideLine->active_self());
  EXPECT_FALSE(level.states->Cage->active_self());
}

TEST_F(StateManagerTest, DressingPlacesThePhotoCameraByThePetKind) {
  struct Case {
    bool is_dog;
    glm::vec3 position, euler;
  } cases[] = {{true, {0.002f, 0.9f, 2.36f}, {10.5f, 180.0f, 1.0f}},
               {false, {0.0f, 0.95f, 2.34f}, {19.6f, 179.5f, 1.0f}}};
  // The second pass enters Acc while already in Acc, so the camera must be placed again even
  // though the state does not change.
  for (const auto& c : cases) {
    level.states->isDog = c.is_dog;
    level.states->UpdateGameState(GameState::Acc);
    const Transform& t = level.states->PhotoCamera->transform();
    EXPECT_NEAR(glm::distance(t.local_position(), c.position), 0.0f, 1e-5f);
    // Angles are compared component by component, so the expected values have to use the same
    // range as the transform reports.
    EXPECT_NEAR(glm::distance(t.local_euler_angles(), c.euler), 0.0f, 1e-2f);
  }
}

TEST_F(StateManagerTest, SoapAndDressingTurnThePetBackToThePlayerAndTheShowroomCheers) {
  for (GameState s : {GameState::Shower, GameState::Acc}) {
    SCOPED_TRACE(game_state_name(s));
    // Turned away again before each state, otherwise the second pass would begin with the pet
    // already facing the player.
    level.states->Dog->transform().set_euler_angles({0, 150, 0});
    level.states->UpdateGameState(s);
    run_until(now() + 1.1f);
    EXPECT_NEAR(level.states->Dog->transform().euler_angles().y, 0.0f, 0.5f);
  }
  level.states->UpdateGameState(GameState::Showroom);
  run_frames(1);
  EXPECT_TRUE(level.states->audio->IsPlaying()) << "the showroom's fanfare";
}

TEST_F(StateManagerTest, ThePetTurnsTheShorterWayInFan) {
  level.states->Dog->transform().set_euler_angles({0, 20, 0});
  level.states->UpdateGameState(GameState::Fan);
  run_until(now() + 0.5f);
  const float mid = level.states->Dog->transform().euler_angles().y;
  // Back through 0 the turn is 65 degrees, forward it is 295. Halfway back lies near 347.5, while
  // halfway forward would be near 167.5 and fail both conditions.
  EXPECT_TRUE(mid < 20.0f || mid > 315.0f)
      << "from 20 to 315 goes back through 0, not forward: " << mid;
  run_until(now() + 0.6f);
  EXPECT_NEAR(level.states->Dog->transform().euler_angles().y, 315.0f, 1e-2f);
}

TEST_F(StateManagerTest, DryHasNoSetUpButIsStoredAndAnnounced) {
  // From a station, where the money bar is hidden, so the shop's set-up shows it.
  level.states->UpdateGameState(GameState::Cutting);
  ASSERT_FALSE(level.states->MoneyBar->active_self());
  auto& probe = create_object("Probe").add_component<ListenerProbe>();
  const auto listener = StateListener::bind(probe, &ListenerProbe::on_state);
  StateManager::OnGameStateChanged.subscribe(listener);
  const auto before = active_props();
  level.states->UpdateGameState(GameState::Dry);
  // Pins the numeric value of Dry along with the fact that it is stored.
  EXPECT_EQ(static_cast<int>(level.states->eState), 5);
  EXPECT_EQ(active_props(), before);
  // Exactly one entry: one subscription gives one call for one update.
  EXPECT_EQ(probe.seen, std::vector<GameState>{GameState::Dry});
  // The event is static and the probe belongs to this test's scene, so the binding is removed
  // before the test ends.
  StateManager::OnGameStateChanged.unsubscribe(listener);
}

TEST_F(StateManagerTest, ListenersAreCalledPerSubscriptionAfterTheSetUp) {
  // From a station, where the money bar is hidden, so the shop's set-up shows it.
  level.states->UpdateGameState(GameState::Cutting);
  ASSERT_FALSE(level.states->MoneyBar->active_self());
  auto& probe = create_object("Probe").add_component<ListenerProbe>();
  const auto listener = StateListener::bind(probe, &ListenerProbe::on_state);
  StateManager::OnGameStateChanged.subscribe(listener);
  // A second binding of the same object and method is a separate subscription, which is why one
  // update gives two calls.
  StateManager::OnGameStateChanged.subscribe(StateListener::bind(probe, &ListenerProbe::on_state));
  level.states->UpdateGameState(GameState::Upgrade);
  EXPECT_EQ(probe.seen.size(), 2u);
  EXPECT_TRUE(probe.money_bar_when_seen.at(0)) << "the set-up ran before the listeners";
  // Removes one of the two equal subscriptions; the single call counted further down shows that
  // the other is still there.
  StateManager::OnGameStateChanged.unsubscribe(listener);
  // Unsubscribing the manager's own method must leave the probe's remaining subscription alone.
  StateManager::OnGameStateChanged.unsubscribe(
      StateListener::bind(*level.states, &StateManager::UpdateGameState));
  probe.seen.clear();
  level.states->UpdateGameState(GameState::Upgrade);  // the same state: set-up and notice again
  EXPECT_EQ(probe.seen.size(), 1u);
  StateManager::OnGameStateChanged.unsubscribe(listener);
  // Two subscriptions and two removals of the probe balance out, and nothing else may be left on
  // the static event.
  EXPECT_TRUE(StateManager::OnGameStateChanged.empty());
}

using StateManagerDeathTest = StateManagerTest;

// The DeathTest suffix makes GoogleTest run this suite ahead of the ordinary ones.
TEST_F(StateManagerDeathTest, APropGroupTheSceneLeftOutIsNamedAsAFaultOfTheScene) {
  // This style runs the test again in a fresh process for the dying statement, which suits a
  // program that may already have threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Five entries leave indices 0 to 4, while Showroom asks for group 7, so the message must name
  // both 7 and 5.
  level.states->stateProbs.resize(5);
  EXPECT_DEATH(level.states->UpdateGameState(GameState::Showroom),
               "StateManager.stateProbs has no entry 7 \\(it holds 5\\): the scene must fill");
  // With the list emptied, even index 1 is out of range. The expected death above happened in a
  // child process, so this one carries on with the same level.
  level.progress->products.clear();
  EXPECT_DEATH(level.progress->ChangeSelected(1), "ProgressController.products has no entry 1");
}

}  // namespace
}  // namespace salon
