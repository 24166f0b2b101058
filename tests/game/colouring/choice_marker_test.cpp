// The ring and lift on the chosen colour button.

#include "game/colouring/choice_marker.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace salon {
namespace {

// Lays out four buttons 100 units apart with a hidden ring and lets ChoiceMarker start with button
// 2 chosen. Tests change the choice through mark, directly or by its bound name, wait 0.3 s for
// the marking to finish, then read the ring's place and the buttons' scales.
class ChoiceMarkerTest : public test::EngineTest {
 protected:
  ChoiceMarker* marker = nullptr;
  std::vector<GameObject*> buttons;

  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      GameObject& row = create_object("Row");
      marker = &row.add_component<ChoiceMarker>();
      marker->chosen = 2;
      GameObject& ring = create_object("Ring", &row);
      // The depth of 5 differs from the buttons' 0, which shows that the ring takes over x and y
      // but keeps its own z.
      ring.transform().set_position({0.0f, 0.0f, 5.0f});
      // Starts hidden, so the marker itself has to show it for the starting choice.
      ring.set_active(false);
      marker->ring = &ring;
      for (int i = 0; i < 4; ++i) {
        GameObject& b = create_object("Button" + std::to_string(i), &row);
        b.transform().set_position({100.0f * static_cast<float>(i), 40.0f, 0.0f});
        buttons.push_back(&b);
        marker->choices.emplace_back(&b);
      }
    });
    run_until(now() + 0.3f);
  }
  glm::vec3 ring_at() const { return marker->ring->transform().position(); }
  float scale(int i) const {
    return buttons[static_cast<std::size_t>(i)]->transform().local_scale().x;
  }
};

TEST_F(ChoiceMarkerTest, TheStartingChoiceIsMarkedAndEachChoiceMovesTheMark) {
  EXPECT_TRUE(marker->ring->active_self());
  EXPECT_EQ(ring_at(), glm::vec3(200.0f, 40.0f, 5.0f)) << "on button 2, at its own depth";
  EXPECT_FLOAT_EQ(scale(2), ChoiceMarker::kChosenScale);

  EXPECT_TRUE(marker->invoke("mark", OperationArg{1}));
  run_until(now() + 0.3f);
  EXPECT_EQ(ring_at(), glm::vec3(100.0f, 40.0f, 5.0f));
  // Checks the whole row, so the earlier choice, button 2, must have shrunk back to 1.
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(scale(i), i == 1 ? ChoiceMarker::kChosenScale : 1.0f) << i;
  EXPECT_EQ(marker->chosen, 1);
}

TEST_F(ChoiceMarkerTest, AnIndexOffTheRowChangesNothing) {
  // The nearest bad indices on either side of the valid 0 to 3. Both are refused without touching
  // the choice or the ring.
  for (int bad : {-1, 4}) {
    marker->mark(bad);
    run_until(now() + 0.3f);
    EXPECT_EQ(marker->chosen, 2);
    EXPECT_EQ(ring_at(), glm::vec3(200.0f, 40.0f, 5.0f));
  }
  EXPECT_FALSE(marker->invoke("Select", OperationArg{0}));
}

}  // namespace
}  // namespace salon
