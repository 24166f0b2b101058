// The station guide: the line under the strip for each station on every level, the current
// station's slot standing out, the rinse and dry slots marked alongside the strip's own icons,
// and ticks on the stations behind.

#include "game/flow/station_guide.h"

#include <gtest/gtest.h>

#include "game/support/level_fixture.h"

namespace salon {
namespace {

// Checks the guide's instruction line, slot sizes and ticks as the level moves from station to
// station. The fixture builds a StationGuide inside the test level and wires the done button to
// it, then tests either set states directly or press the button. The station table supplies the
// expected line and slot for each state. The whole suite runs twice, with the level's tutorial on
// and off.
struct Station {
  GameState state;
  const char* line;
  int slot;
};

// Listed in playing order with slot equal to index. The tests rely on this: slots below the
// current one count as done, and the press test picks entries by position.
constexpr Station kStations[] = {
    {GameState::Cutting, "Shave the fur", 0},         {GameState::Idle, "Spray a colour", 1},
    {GameState::Shower, "Rub in the soap", 2},        {GameState::Wash, "Rinse off the foam", 3},
    {GameState::Fan, "Hold the dryer on the dog", 4}, {GameState::Acc, "Pick an accessory!", 5},
};

class StationGuideTest : public test::LevelTest, public ::testing::WithParamInterface<bool> {
 protected:
  StationGuide* guide = nullptr;
  std::vector<Image*> slots;
  Image* rinse = nullptr;
  Image* dry = nullptr;

  void SetUp() override {
    LevelTest::SetUp();
    // Assigned before start_level(), since the hook adds to the level being built and reads its
    // canvas, progress strip, flow and done button.
    build_extra = [this] {
      GameObject& plate = create_object("LinePlate", level.canvas);
      guide = &level.canvas->add_component<StationGuide>();
      guide->line_plate = &plate;
      guide->line = &create_object("Line", &plate).add_component<Text>();
      guide->strip = level.progress;
      rinse = &create_object("RinseSlot", level.canvas).add_component<Image>();
      dry = &create_object("DrySlot", level.canvas).add_component<Image>();
      // The strip's four icons with the rinse and dry slots between bathing and dressing.
      const auto& icons = level.progress->products;
      // The strip's first three icons are slots 0 to 2 and its fourth is slot 5; rinse and dry
      // take 3 and 4.
      slots = {icons[0].get(), icons[1].get(), icons[2].get(), rinse, dry, icons[3].get()};
      // Slots and ticks are appended together, so done_marks[i] belongs to slots[i]. Ticks start
      // hidden.
      for (Image* slot : slots) {
        guide->slots.emplace_back(slot);
        GameObject& tick = create_object("Tick", &slot->game_object());
        tick.set_active(false);
        guide->done_marks.emplace_back(&tick);
      }
      // As the level wires it: the guide first, then the screen flow.
      level.done->on_click = {{guide, "StationDone"}, {level.flow, "NewState"}};
    };
    start_level(/*tutorial=*/GetParam());
  }
  bool plate_shown() const { return guide->line_plate->active_self(); }
  bool ticked(int i) const { return guide->done_marks[static_cast<std::size_t>(i)]->active_self(); }
};

TEST_P(StationGuideTest, EachStationSaysWhatToDoAndMarksItsOwnSlot) {
  EXPECT_FALSE(plate_shown()) << "nothing to do on the menu";
  for (const Station& s : kStations) {
    level.states->UpdateGameState(s.state);
    SCOPED_TRACE(s.line);
    EXPECT_TRUE(plate_shown());
    EXPECT_EQ(guide->line->text, s.line);
    // At Wash, for example, slot 3 alone is enlarged, slots 0 to 2 are ticked, and 4 and 5 are
    // plain. As the loop does not reset the level, the previous slot must also shrink back to 1.
    for (int i = 0; i < 6; ++i) {
      const float scale = slots[static_cast<std::size_t>(i)]->transform().local_scale().x;
      EXPECT_FLOAT_EQ(scale, i == s.slot ? StationGuide::kCurrentScale : 1.0f) << "slot " << i;
      EXPECT_EQ(ticked(i), i < s.slot) << "slot " << i;
    }
    EXPECT_EQ(rinse->picture, s.slot == 3 ? level.selected : level.not_selected);
    EXPECT_EQ(dry->picture, s.slot == 4 ? level.selected : level.not_selected);
  }
}

TEST_P(StationGuideTest, TheStripsOwnIconsKeepTheirMarksThroughRinseAndDry) {
  for (GameState s : {GameState::Shower, GameState::Wash, GameState::Fan}) {
    level.states->UpdateGameState(s);
    // The strip's mark stays on icon 2 while the enlarged slot moves on to 3 and 4; the two are
    // separate signals.
    EXPECT_EQ(level.progress->products[2]->picture, level.selected) << "bathing stays marked";
  }
  level.states->UpdateGameState(GameState::Acc);
  EXPECT_EQ(level.progress->products[3]->picture, level.selected);
  EXPECT_EQ(level.progress->products[2]->picture, level.not_selected);
}

TEST_P(StationGuideTest, AwayFromTheStationsTheLineGoes) {
  level.states->UpdateGameState(GameState::Cutting);
  ASSERT_TRUE(plate_shown());
  for (GameState s :
       {GameState::Showroom, GameState::Menu, GameState::Upgrade, GameState::Gallery}) {
    // Going back to Fan shows the plate again before each case, otherwise all but the first could
    // pass on a plate that was already hidden.
    level.states->UpdateGameState(GameState::Fan);
    level.states->UpdateGameState(s);
    EXPECT_FALSE(plate_shown()) << static_cast<int>(s);
  }
}

// Where the next station takes a while to stage, the press is answered in the same frame;
// where it follows at once, its own line shows straight away.
TEST_P(StationGuideTest, TheDonePressIsAnsweredAtOnceWhileTheNextStationIsStaged) {
  const auto press_done = [&] {
    // Later stations switch the button off, so the press enables it first.
    level.done->interactable = true;
    level.done->click();
  };
  // Finds the enlarged slot by its scale above 1, or gives -1 when none stands out.
  const auto current_slot = [&] {
    int current = -1;
    for (int i = 0; i < 6; ++i)
      if (slots[static_cast<std::size_t>(i)]->transform().local_scale().x > 1.0f) current = i;
    return current;
  };
  level.states->UpdateGameState(GameState::Cutting);
  press_done();
  // The guide is already one step ahead of the state here: slot 0 is ticked and slot 1 enlarged
  // while eState is still Cutting.
  EXPECT_EQ(level.states->eState, GameState::Cutting) << "the staging runs on";
  EXPECT_TRUE(plate_shown());
  EXPECT_EQ(guide->line->text, "Nice trim! Colour is next");
  EXPECT_TRUE(ticked(0));
  EXPECT_EQ(current_slot(), 1) << "colouring stands out already";
  // Long enough for the staging to finish; only then does the line change from praise to the
  // colouring instruction.
  run_until(now() + 2.6f);
  ASSERT_EQ(level.states->eState, GameState::Idle);
  EXPECT_EQ(guide->line->text, "Spray a colour");

  // No frames run between press and check, so each of these changes has to happen within the click
  // itself.
  for (const Station& s : {kStations[2], kStations[3], kStations[4], kStations[5]}) {
    SCOPED_TRACE(s.line);
    press_done();
    EXPECT_EQ(level.states->eState, s.state);
    EXPECT_EQ(guide->line->text, s.line);
    EXPECT_EQ(current_slot(), s.slot);
  }
  // There is no station after dressing: the state stays Acc in this frame, all six ticks show and
  // no slot is enlarged.
  press_done();
  EXPECT_EQ(level.states->eState, GameState::Acc);
  EXPECT_EQ(guide->line->text, "All done!");
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(ticked(i)) << "slot " << i;
  EXPECT_EQ(current_slot(), -1);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, StationGuideTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tutorial" : "Plain"; });

}  // namespace
}  // namespace salon
