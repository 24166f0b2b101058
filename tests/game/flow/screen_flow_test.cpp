// The screen flow: the buttons' operations, the advance on the done button and the two timed
// stagings; the progress strip.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/support/level_fixture.h"

namespace salon {
namespace {

// Calls the operations behind the buttons and the state changes themselves, then checks the state,
// the objects each screen shows or hides, and the tutorial hints. A plain state change takes
// effect within the call, while stagings, hint movements and scene loads need frames to pass. The
// timed tests therefore note the time before the call and look shortly before and shortly after
// each moment something is due. ScreenFlowTest starts its level in SetUp; TutorialTest leaves that
// to each test, which chooses whether the level has a tutorial.
class ScreenFlowTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    start_level();
  }
  StateManager& sm() { return *level.states; }
};

TEST_F(ScreenFlowTest, StartButtonOnlyLeavesTheMenu) {
  sm().UpdateGameState(GameState::Upgrade);
  // From the shop the call must leave the state alone; without that condition it would throw the
  // player straight into trimming.
  level.flow->StartButton();
  EXPECT_EQ(sm().eState, GameState::Upgrade);
  level.flow->GoMenu();
  level.flow->StartButton();
  EXPECT_EQ(sm().eState, GameState::Cutting);
}

TEST_F(ScreenFlowTest, TheDoneButtonDoesNothingOutsideTheStations) {
  for (GameState s :
       {GameState::Showroom, GameState::Menu, GameState::Upgrade, GameState::Gallery}) {
    sm().UpdateGameState(s);
    level.flow->NewState();
    // Longer than both stagings, which take 2.5 and 3 seconds, so a state change that was merely
    // delayed would show up too.
    run_until(now() + 3.5f);
    EXPECT_EQ(sm().eState, s);
  }
}

TEST_F(ScreenFlowTest, TheStationsFollowInOrder) {
  // Starts after trimming and stops at dressing because those two end in a staging. The four steps
  // between them change the state inside NewState(), so no frame is run.
  sm().UpdateGameState(GameState::Idle);
  const GameState order[] = {GameState::Shower, GameState::Wash, GameState::Fan, GameState::Acc};
  for (GameState next : order) {
    level.flow->NewState();
    EXPECT_EQ(sm().eState, next);
  }
}

TEST_F(ScreenFlowTest, TheEndOfTrimmingIsStagedOverTwoAndAHalfSeconds) {
  sm().UpdateGameState(GameState::Cutting);
  // Switched on by hand so that the check after NewState() shows the call turning it off. A button
  // left on would let a second tap come in during the staging.
  level.done->interactable = true;
  sm().Dog->transform().set_euler_angles({0, 90, 0});  // the player turned the pet
  const float t0 = now();
  level.flow->NewState();
  EXPECT_FALSE(level.done->interactable);
  // Turning the pet is off for the length of the staging and comes back with the next state.
  EXPECT_FALSE(sm().isSwipeable);
  EXPECT_EQ(sm().eState, GameState::Cutting);
  // The fur is exchanged at 0.5 s under cover of the particles: at 0.45 nothing has happened yet,
  // at 0.52 both have. The 0.02 s leaves room for the frame that does it. The state change at 2.5
  // s is bracketed in the same way.
  run_until(t0 + 0.45f);
  EXPECT_FALSE(level.flow->TransitionParticle->is_playing());
  EXPECT_TRUE(sm().DogWithFur->active_self());
  run_until(t0 + 0.52f);
  EXPECT_TRUE(level.flow->TransitionParticle->is_playing());
  EXPECT_FALSE(sm().DogWithFur->active_self());
  run_until(t0 + 2.45f);
  EXPECT_EQ(sm().eState, GameState::Cutting);
  run_until(t0 + 2.52f);
  EXPECT_EQ(sm().eState, GameState::Idle);
  EXPECT_TRUE(sm().isSwipeable);
  EXPECT_NEAR(sm().Dog->transform().euler_angles().y, 0.0f, 0.5f) << "the pet faces the player";
}

TEST_F(ScreenFlowTest, TheEndOfDressingIsStagedOverThreeSeconds) {
  sm().UpdateGameState(GameState::Acc);
  // The turner and the fur are switched on by hand, so that finding them hidden later is the work
  // of the staging and not how the level happened to start.
  sm().Turner->set_active(true);
  sm().DogWithFur->set_active(true);
  sm().Dog->transform().set_euler_angles({0, 120, 0});
  level.done->interactable = true;
  const float t0 = now();
  level.flow->NewState();
  EXPECT_FALSE(sm().Turner->active_self());
  EXPECT_FALSE(level.done->interactable);
  auto* dog_sound = sm().Dog->get_component<AudioManager>();
  auto* animator = sm().Dog->get_component<Animator>();
  // The first moment is at 1 s. Up to then only the turner and the done button have reacted; the
  // pet's mood, fur and direction change together afterwards.
  run_until(t0 + 0.95f);
  EXPECT_FALSE(animator->get_bool("isHappy"));
  EXPECT_TRUE(sm().DogWithFur->active_self());
  run_until(t0 + 1.02f);
  // Measured from the flow object's own position, so the expected place holds wherever the screen
  // is put.
  EXPECT_FLOAT_EQ(level.done->transform().position().x,
                  level.flow->transform().position().x + 50.0f);
  EXPECT_TRUE(animator->get_bool("isHappy"));
  EXPECT_FALSE(sm().DogWithFur->active_self()) << "the showroom shows the groomed pet";
  EXPECT_NEAR(sm().Dog->transform().euler_angles().y, 0.0f, 0.5f);
  EXPECT_TRUE(dog_sound->IsPlaying());
  run_until(t0 + 2.95f);
  EXPECT_EQ(sm().eState, GameState::Acc);
  run_until(t0 + 3.02f);
  EXPECT_EQ(sm().eState, GameState::Showroom);
}

TEST_F(ScreenFlowTest, ChangeSelectedMarksExactlyOneIcon) {
  auto& extra = create_object("Icon4").add_component<Image>();
  level.progress->products.emplace_back(&extra);
  // Counts from 0, so 2 marks the third icon. The loop looks at the whole list, so a mark left on
  // another icon would be found.
  level.progress->ChangeSelected(2);
  for (std::size_t i = 0; i < level.progress->products.size(); ++i) {
    EXPECT_EQ(level.progress->products[i]->picture, i == 2 ? level.selected : level.not_selected)
        << i;
  }
}

TEST_F(ScreenFlowTest, RestartReloadsTheLevelBeingPlayedAndFirstLevelGoesToTheFirst) {
  // A second level after the first, so restarting and going first differ.
  engine->scene_list().add("Level B", [this] { build(true); });
  // The added scene has build index 3, one after the first level's 2. This call only requests the
  // load, which takes place in the frames that follow.
  ASSERT_TRUE(engine->request_load(3));
  run_frames(2);
  ASSERT_EQ(scenes::active().build_index, 3);
  // Called by name, the way a button's stored operation is. The result tells whether the name was
  // known.
  EXPECT_TRUE(level.flow->invoke("Restart", {}));
  run_frames(2);
  EXPECT_EQ(scenes::active().build_index, 3) << "a restart replays the level being played";
  level.flow->sceneManagement->GoFirst();
  run_frames(2);
  EXPECT_EQ(scenes::active().build_index, 2);
}

// The hints the player sees leave when the start button, the shop or leaving the colour
// station says so.
TEST_F(ScreenFlowTest, HintsAreClearedByTheStartButtonTheShopAndLeavingColour) {
  auto& hints = *level.hints;
  struct Case {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"start button", [&] { level.flow->StartButton(); }},
      {"shop", [&] { sm().UpdateGameState(GameState::Upgrade); }},
      {"gallery", [&] { sm().UpdateGameState(GameState::Gallery); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the menu in each round, since StartButton() does nothing from any other screen tried
    // here.
    level.flow->GoMenu();
    // The hint is called up directly, so there is a text and a hand to clear although no station
    // is active. The ASSERT makes sure of that, or the checks after act() would prove nothing.
    hints.AccessoriesTutorial();
    ASSERT_TRUE(hints.accText->game_object().active_self());
    c.act();
    EXPECT_FALSE(hints.accText->game_object().active_self());
    EXPECT_FALSE(hints.hand->active_self());
  }
  // The colour station's swinging hand goes when the player moves on to the bath.
  sm().UpdateGameState(GameState::Idle);
  // The hand must be showing first, otherwise its absence after the move would say nothing.
  ASSERT_TRUE(hints.hand->active_self());
  level.flow->NewState();
  EXPECT_EQ(sm().eState, GameState::Shower);
  EXPECT_FALSE(hints.hand->active_self());
}

TEST_F(ScreenFlowTest, KillTutorialHidesEveryHint) {
  auto& hints = *level.hints;
  hints.AccessoriesTutorial();
  // These are switched on by hand, so KillTutorial() has to clear them without having started them
  // itself.
  hints.tutorialText->game_object().set_active(true);
  hints.infinty->set_active(true);
  hints.holdanim->game_object().set_active(true);
  hints.holdanim->play();
  hints.KillTutorial();
  EXPECT_FALSE(hints.accText->game_object().active_self());
  EXPECT_FALSE(hints.tutorialText->game_object().active_self());
  EXPECT_FALSE(hints.hand->active_self());
  EXPECT_FALSE(hints.handInfinity->game_object().active_self());
  EXPECT_FALSE(hints.infinty->active_self());
  EXPECT_FALSE(hints.holdanim->game_object().active_self());
  // Hiding the object and stopping its animation are two separate effects, so both are checked.
  EXPECT_FALSE(hints.holdanim->is_playing());
}

TEST_F(ScreenFlowTest, TheLevelButtonsGoThroughSceneManagement) {
  level.flow->NextLevel();
  run_frames(2);
  // The wrap goes to build index 2, where the levels begin, and not to 0.
  EXPECT_EQ(scenes::active().build_index, 2) << "the last level of this build wraps to the first";
  EXPECT_TRUE(level.flow->invoke("Restart", {}));
  // An unknown name is answered with false and is not an error that ends the call.
  EXPECT_FALSE(level.flow->invoke("Fly", {}));
}

// Has no SetUp of its own: start_level() must come first in each test, before level.hints is used.
class TutorialTest : public test::LevelTest {};

TEST_F(TutorialTest, ANonTutorialLevelShowsNoHintButKillStillHidesThem) {
  start_level(false);
  auto& hints = *level.hints;
  EXPECT_FALSE(hints.hand->active_self());
  EXPECT_FALSE(hints.handInfinity->game_object().active_self());
  for (GameState s : {GameState::Cutting, GameState::Idle, GameState::Shower, GameState::Wash,
                      GameState::Fan, GameState::Acc}) {
    level.states->UpdateGameState(s);
    EXPECT_FALSE(hints.hand->active_self());
    EXPECT_FALSE(hints.handInfinity->game_object().active_self());
    EXPECT_FALSE(hints.accText->game_object().active_self());
  }
  // Time enough for a pulse to move the scale away from exactly 1.
  run_frames(30);
  EXPECT_EQ(hints.Button->transform().local_scale(), glm::vec3(1.0f)) << "no pulse";
}

TEST_F(TutorialTest, StationHintsShowTheHandAndTheAccessoryHintPlacesItAtOnce) {
  start_level(true);
  auto& hints = *level.hints;
  level.states->UpdateGameState(GameState::Cutting);
  EXPECT_TRUE(hints.handInfinity->game_object().active_self());
  EXPECT_TRUE(hints.handInfinity->is_playing());
  level.states->UpdateGameState(GameState::Acc);
  run_frames(1);
  EXPECT_TRUE(hints.accText->game_object().active_self());
  // Exact equality after a single frame: the hand is set down at a fixed offset from the list and
  // does not travel there.
  EXPECT_EQ(hints.hand->transform().position(),
            hints.acclistpos->transform().position() + glm::vec3(7, -5, 0));
}

TEST_F(TutorialTest, ThePointingHintsShowOneHandAtATime) {
  start_level(true);
  auto& hints = *level.hints;
  // The pointing hand and the swiping hand are separate objects, so a station that shows one has
  // to hide the other. The counts are taken without a frame in between, so both must happen in the
  // same call.
  const auto hands_shown = [&] {
    return int(hints.hand->active_self()) + int(hints.handInfinity->game_object().active_self());
  };
  level.states->UpdateGameState(GameState::Cutting);
  EXPECT_EQ(hands_shown(), 1);
  level.states->UpdateGameState(GameState::Idle);
  EXPECT_TRUE(hints.hand->active_self()) << "at the colour button";
  EXPECT_EQ(hands_shown(), 1);
  // Stands for the player choosing a colour, which moves the hint on within the same state.
  hints.OnValue();
  EXPECT_TRUE(hints.hand->active_self()) << "on to the spray";
  EXPECT_EQ(hands_shown(), 1);
  level.states->UpdateGameState(GameState::Shower);
  EXPECT_EQ(hands_shown(), 1);
  level.states->UpdateGameState(GameState::Wash);
  EXPECT_TRUE(hints.hand->active_self()) << "at the water nozzle";
  EXPECT_EQ(hands_shown(), 1);
  level.states->UpdateGameState(GameState::Acc);
  EXPECT_TRUE(hints.hand->active_self()) << "at the accessory list";
  EXPECT_EQ(hands_shown(), 1);
}

TEST_F(TutorialTest, TheSprayHintStartsOncePerLevelFromTheHandsFirstPlace) {
  start_level(true);
  auto& hints = *level.hints;
  // Copied before any hint has moved the hand, for comparison after the colour hint has carried it
  // away.
  const glm::vec3 first = hints.handSprayPosFirst;
  level.states->UpdateGameState(GameState::Idle);
  run_until(now() + 0.4f);  // the colour hint swings
  const glm::vec3 swung = hints.hand->transform().position();
  // It swings from the colour button towards the right, by at most 10 units.
  const glm::vec3 button = hints.spraycolorbutton->transform().position();
  // The swing runs along x alone: the hand is between 1 and 10 units right of the button and at
  // the same height.
  EXPECT_GT(swung.x, button.x + 1.0f);
  EXPECT_LT(swung.x, button.x + 10.0f);
  EXPECT_FLOAT_EQ(swung.y, button.y);
  hints.KillTutorial();
  run_frames(3);
  EXPECT_FALSE(hints.hand->active_self());
  // The hand neither jumps back nor drifts on in those three frames, so the movement was ended and
  // not just hidden.
  EXPECT_EQ(hints.hand->transform().position(), swung) << "killed where it stood";

  hints.OnValue();
  EXPECT_TRUE(hints.isShowed);
  EXPECT_TRUE(hints.hand->active_self());
  // The hand was left at the swung position, so this shows the spray hint setting its own starting
  // place and not going on from wherever the hand stood.
  EXPECT_EQ(hints.hand->transform().position(), first);
  // Killing the hint hides the hand but leaves isShowed set, and that is what keeps the second
  // OnValue() from starting it again.
  hints.KillTutorial();
  hints.OnValue();  // a second choice starts nothing
  EXPECT_FALSE(hints.hand->active_self());
}

TEST_F(TutorialTest, TheRinseHintDragsTheNozzleOntoTheFoamAndBackUntilTheWaterClearsIt) {
  start_level(true);
  auto& hints = *level.hints;
  const glm::vec3 nozzle = hints.nozzle_spot->transform().position();
  const glm::vec3 foam = hints.foam_spot->transform().position();
  level.states->UpdateGameState(GameState::Idle);
  hints.OnValue();
  // Leaves a movement running on purpose. The rinse hint has to end it first, or two movements
  // would pull at one hand and it would not stand exactly on the nozzle.
  run_until(now() + 0.3f);  // the spray hint has the hand on its way elsewhere
  level.states->UpdateGameState(GameState::Wash);
  EXPECT_FALSE(hints.handInfinity->game_object().active_self()) << "no swipe: it would not rinse";
  ASSERT_TRUE(hints.hand->active_self());
  EXPECT_EQ(hints.hand->transform().position(), nozzle) << "it starts on the nozzle";
  // Out to the foam in a second, then back, over and over.
  const float t0 = now();
  // Both start larger than any distance in the scene, so the first sample replaces them.
  float nearest_foam = 1e9f, nearest_nozzle_after = 1e9f;
  // One second out and one back, with 0.1 s to spare.
  while (now() < t0 + 2.1f) {
    run_frames(1);
    // On the straight line the two distances add up to the whole length. With the points 100
    // apart, a hand 10 units off the middle would give about 102, well over the 0.5 allowed.
    const glm::vec3 at = hints.hand->transform().position();
    nearest_foam = std::min(nearest_foam, glm::distance(at, foam));
    // The hand starts on the nozzle, so the early samples would pass without any return. Counting
    // from 1.2 s leaves only the way back.
    if (now() > t0 + 1.2f)
      nearest_nozzle_after = std::min(nearest_nozzle_after, glm::distance(at, nozzle));
    // Always on the way between the two.
    EXPECT_NEAR(glm::distance(nozzle, at) + glm::distance(at, foam), glm::distance(nozzle, foam),
                0.5f);
  }
  EXPECT_LT(nearest_foam, 5.0f);
  EXPECT_LT(nearest_nozzle_after, 5.0f) << "and back to the nozzle";
  hints.KillTutorial();  // what the first water on the foam does
  EXPECT_FALSE(hints.hand->active_self());
  const glm::vec3 stopped = hints.hand->transform().position();
  run_frames(10);
  EXPECT_EQ(hints.hand->transform().position(), stopped);
}

TEST_F(TutorialTest, TheStartButtonPulseOutlivesTheShop) {
  start_level(true);
  level.states->UpdateGameState(GameState::Upgrade);
  run_until(now() + 0.5f);
  // Strictly between the ends of the pulse: a pulse stopped and reset by the shop would read
  // exactly 1.
  const float s = level.hints->Button->transform().local_scale().x;
  EXPECT_LT(s, 1.0f);
  EXPECT_GT(s, 0.8f);
}

TEST_F(TutorialTest, EachMenuVisitRestartsTheOnePulseOverItsFullRange) {
  start_level(true);
  auto& button = level.hints->Button->transform();
  for (int visit = 0; visit < 5; ++visit) {
    level.states->UpdateGameState(GameState::Upgrade);
    // Leaves the pulse in mid-swing, so the exact 1 after returning to the menu comes from a
    // restart. It is read before a frame has run.
    run_until(now() + 0.3f);
    level.states->UpdateGameState(GameState::Menu);
    EXPECT_EQ(button.local_scale(), glm::vec3(1.0f)) << "visit " << visit;
    run_frames(1);
  }
  // One pulse swings the whole way between 1.0 and 0.8.
  float low = 1.0f, high = 0.0f;
  // If each visit had added another pulse, several out of step would write the same scale and
  // could keep it from reaching its ends. 2.5 s has to be enough for one full swing, and the
  // limits of 0.81 and 0.99 allow for frames that miss the exact ends.
  for (float until = now() + 2.5f; now() < until;) {
    run_frames(1);
    low = std::min(low, button.local_scale().x);
    high = std::max(high, button.local_scale().x);
  }
  EXPECT_LT(low, 0.81f);
  EXPECT_GT(high, 0.99f);
}

}  // namespace
}  // namespace salon
