// The colouring station's tool switch and eraser, and the dressing station's accessories.

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "game/colouring/accs.h"
#include "game/colouring/eraser_controller.h"
#include "game/colouring/spray_or_eraser.h"
#include "game/support/level_fixture.h"
#include "game/support/tool_scene.h"

namespace salon {
namespace {

// Builds a level with a tool switch, an eraser and three accessories added to it, then drives them
// by calls and pointer events and checks what the scene shows. Set-up stores the scene-building
// callback before it starts the level, so the fixture's raw pointers are filled only as the level
// is built. The tests alternate an action with a timed run of frames, because the panel, the
// eraser and the done button take several frames to reach their places.
std::shared_ptr<Picture> icon() {
  return std::make_shared<Picture>(std::make_shared<Texture>(1, 1));
}

class ToolChoiceTest : public test::LevelTest {
 protected:
  SprayOrEraser* choice = nullptr;
  EraserController* eraser = nullptr;
  Accs* accs = nullptr;
  GameObject* can = nullptr;
  static constexpr glm::vec3 kEraserHome{1.0f, 0.0f, -1.5f};

  void SetUp() override {
    LevelTest::SetUp();
    build_extra = [this] {
      test::add_pet_and_table();
      GameObject& tools = create_object("ToolSwitch", level.canvas);
      tools.add_component<AudioSource>();
      choice = &tools.add_component<SprayOrEraser>();
      choice->audio = &tools.add_component<AudioManager>();
      choice->audio->clips = {std::make_shared<AudioClip>("tick", std::vector<float>(2400, 0.1f))};
      can = &create_object("SprayCan");
      GameObject& e = create_object("Eraser");
      e.transform().set_position(kEraserHome);
      e.set_active(false);  // as in the level: hidden until its button is pressed
      eraser = &e.add_component<EraserController>();
      // The two masks set what the eraser can glide on: a pointer at kOnPet or kOnTable meets one
      // of them, at kOnNothing neither.
      eraser->modelLayer = test::kPetMask;
      eraser->freeShaver = test::kTableMask;
      choice->spray = can;
      choice->eraser = &e;
      choice->spraySelector = &create_object("SprayIcon", level.canvas).add_component<Image>();
      choice->EraserSelector = &create_object("EraserIcon", level.canvas).add_component<Image>();
      // Four separate pictures, since the tests compare pointers: a shared one would make the
      // selected and unselected states look equal.
      choice->selectedSpray = icon();
      choice->unSelectedSpray = icon();
      choice->selectedEraser = icon();
      choice->unSelectedEraser = icon();

      GameObject& dresser = create_object("Accessories");
      dresser.add_component<AudioSource>();
      accs = &dresser.add_component<Accs>();
      accs->audio = &dresser.add_component<AudioManager>();
      for (int i = 0; i < 3; ++i)
        accs->AccsList.emplace_back(
            &create_object("Acc" + std::to_string(i), level.states->Dog.get()));
    };
    start_level();
    // Goes through Cutting into Idle, the state in which the eraser follows the pointer; the wait
    // lets movement settle before a test records the panel's height.
    level.states->UpdateGameState(GameState::Cutting);
    level.states->UpdateGameState(GameState::Idle);
    run_until(now() + 3.0f);
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  float panel_y() const { return level.props[1]->transform().position().y; }
  glm::vec3 eraser_pos() const { return eraser->transform().position(); }
};

TEST_F(ToolChoiceTest, EachChoiceSwapsToolAndIconsAndMovesThePanelFromWhereItIs) {
  const float start = panel_y();
  EXPECT_FALSE(eraser->game_object().active_self());
  EXPECT_FALSE(choice->audio->IsPlaying());
  // Called by name with an empty argument, which also checks that the name resolves; the direct
  // call further down skips that lookup.
  EXPECT_TRUE(choice->invoke("SelectEraser", {}));
  EXPECT_TRUE(choice->audio->IsPlaying()) << "the button clicks";
  EXPECT_FALSE(can->active_self());
  EXPECT_TRUE(eraser->game_object().active_self());
  EXPECT_EQ(choice->EraserSelector->picture, choice->selectedEraser);
  EXPECT_EQ(choice->spraySelector->picture, choice->unSelectedSpray);
  run_until(now() + 0.6f);
  EXPECT_NEAR(panel_y(), start - 50.0f, 0.01f);
  // The eraser is already chosen, yet the call lowers the panel by another 50, from start - 50 to
  // start - 100.
  choice->SelectEraser();
  run_until(now() + 0.6f);
  EXPECT_NEAR(panel_y(), start - 100.0f, 0.01f) << "twice moves it twice";

  // Needed for the next sound check: a click still playing from the eraser choice would let it
  // pass without the spray button sounding.
  ASSERT_FALSE(choice->audio->IsPlaying()) << "the click is over";
  EXPECT_TRUE(choice->invoke("SelectSpray", {}));
  EXPECT_TRUE(choice->audio->IsPlaying()) << "the spray button clicks too";
  EXPECT_TRUE(can->active_self());
  EXPECT_FALSE(eraser->game_object().active_self());
  EXPECT_EQ(choice->EraserSelector->picture, choice->unSelectedEraser);
  EXPECT_EQ(choice->spraySelector->picture, choice->selectedSpray);
  run_until(now() + 0.6f);
  choice->SelectSpray();
  run_until(now() + 0.6f);
  EXPECT_NEAR(panel_y(), start, 0.01f);
  // Each move is from where the panel is at the call: two calls in one frame aim alike.
  choice->SelectSpray();
  choice->SelectSpray();
  run_until(now() + 0.6f);
  // Both calls read a height of start, so both aim at start + 50; adding to the first call's
  // target would have given start + 100.
  EXPECT_NEAR(panel_y(), start + 50.0f, 0.01f);
}

TEST_F(ToolChoiceTest, TheEraserGlidesOnThePetOrTableStaysOverNothingAndGoesHome) {
  choice->SelectEraser();
  run_frames(1);
  EXPECT_EQ(eraser->firstPos, kEraserHome) << "taken when first shown";
  pointer().press(test::kOnPet);
  // Held past the 1 s of the home tweens started before the press, which would take over
  // whenever the gliding stops.
  run_until(now() + 1.2f);
  EXPECT_NEAR(eraser_pos().z, test::kFrontFaceZ, 1e-3f);
  EXPECT_GT(eraser_pos().y, 1.0f);
  EXPECT_GT(glm::dot(eraser->transform().up(), glm::vec3(0, 0, -1)), 0.0f) << "tilts onto the pet";
  pointer().move(test::kOnTable);
  run_until(now() + 0.5f);
  EXPECT_LT(eraser_pos().y, 0.9f);
  const glm::vec3 there = eraser_pos();
  pointer().move(test::kOnNothing);
  run_until(now() + 0.5f);
  EXPECT_NEAR(glm::distance(eraser_pos(), there), 0.0f, 1e-4f);
  pointer().release(test::kOnNothing);
  // A fresh 1 s tween every step: the newest wins, so it closes in a share per step.
  run_until(now() + 4.0f);
  EXPECT_NEAR(glm::distance(eraser_pos(), kEraserHome), 0.0f, 1e-3f);
}

TEST_F(ToolChoiceTest, OutsideColouringTheEraserNeitherFollowsNorGoesHome) {
  choice->SelectEraser();
  pointer().press(test::kOnPet);
  // Outlasts the home tweens begun before the press, so that none is left to move the eraser once
  // its position is recorded.
  run_until(now() + 1.2f);
  const glm::vec3 there = eraser_pos();
  // Writes the state directly instead of calling UpdateGameState, so the eraser sees another state
  // without a change of station being run.
  level.states->eState = GameState::Shower;
  pointer().move(test::kOnTable);
  run_until(now() + 0.5f);
  pointer().release(test::kOnTable);
  // Longer than the 1 s tween home, so an eraser that reacted to the release would be well away
  // from the recorded place.
  run_until(now() + 1.2f);
  EXPECT_NEAR(glm::distance(eraser_pos(), there), 0.0f, 1e-4f);
}

TEST_F(ToolChoiceTest, AnAccessoryChoiceShowsOnlyItAndRevealsTheDoneButtonEveryTime) {
  level.states->UpdateGameState(GameState::Acc);
  run_until(now() + 1.1f);
  EXPECT_FALSE(level.done->interactable);
  EXPECT_TRUE(accs->invoke("ChangeSprayColor", OperationArg{1}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(accs->AccsList[i]->active_self(), i == 1);
  EXPECT_TRUE(level.done->interactable);
  EXPECT_FALSE(level.hints->accText->game_object().active_self()) << "the hint is cleared";
  run_until(now() + 1.1f);
  EXPECT_NEAR(level.done->transform().position().x, 900.0f, 0.01f);

  // Pushed 100 units off its resting x of 900, so that only a tween started by the repeated choice
  // can bring it back.
  level.done->transform().set_position({1000.0f, 300.0f, 0.0f});
  accs->ChangeSprayColor(1);  // the same one again: still shown, and the tween starts again
  EXPECT_TRUE(accs->AccsList[1]->active_self());
  run_until(now() + 1.1f);
  EXPECT_NEAR(level.done->transform().position().x, 900.0f, 0.01f);
  accs->ChangeSprayColor(2);
  EXPECT_FALSE(accs->AccsList[1]->active_self());
  EXPECT_TRUE(accs->AccsList[2]->active_self());
}

}  // namespace
}  // namespace salon
