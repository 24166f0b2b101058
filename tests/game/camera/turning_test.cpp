// Turning the pet: the heading steps by `sens` per turn call, the pet is tweened toward it,
// the heading snaps to 0 at ±360, and a held turn button turns every frame and holds the
// shaver.

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "game/camera/turner.h"
#include "game/support/level_fixture.h"
#include "game/trimming/shaver.h"

namespace salon {
namespace {

// Puts a shaver and two turn buttons into a level and follows two values: the detector's rot,
// which is the heading aimed at and changes at once, and the dog's own yaw, which a tween brings
// after it. Some tests call TurnLeft and TurnRight directly, others hold a button through the
// pointer. SetUp stores the scene but does not start it, so a test can set start_heading first and
// must then call start_level itself.
class TurningTest : public test::LevelTest {
 protected:
  Shaver* shaver = nullptr;
  Turner* left = nullptr;
  Turner* right = nullptr;
  // Read when the scene is built, so a value set after start_level has no effect on the dog.
  float start_heading = 0.0f;

  void SetUp() override {
    LevelTest::SetUp();
    build_extra = [this] {
      level.states->Dog->transform().set_euler_angles({0, start_heading, 0});
      GameObject& tool = create_object("ShaverTool");
      tool.add_component<AudioSource>();
      shaver = &tool.add_component<Shaver>();
      shaver->audio = &tool.add_component<AudioManager>();
      GameObject& guide = create_object("Guide", &tool);
      shaver->guide = &guide.add_component<MeshRenderer>();
      shaver->guide->shared_material = std::make_shared<Material>();
      left = &button("TurnLeftButton", {200, 200}).add_component<Turner>();
      left->isLeft = true;
      right = &button("TurnRightButton", {880, 200}).add_component<Turner>();
    };
  }
  GameObject& button(const std::string& name, glm::vec2 at) {
    GameObject& o = create_object(name, level.canvas);
    auto& rect = o.add_component<RectElement>();
    rect.size = {150, 150};
    // Turns a pixel position into an offset from the centre of the 1080 by 1920 screen: (200, 200)
    // becomes (-340, -760).
    rect.anchored_position = at - glm::vec2(540, 960);
    o.add_component<Image>();
    o.add_component<Button>();
    return o;
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  float heading() const { return level.states->Dog->transform().euler_angles().y; }
  SwipeDetector& swipe() { return *level.swipe; }
};

TEST_F(TurningTest, TheFirstTurnStartsFromThePetsHeading) {
  start_heading = 90.0f;
  start_level();
  EXPECT_NEAR(swipe().rot, 90.0f, 1e-3f);
  swipe().TurnRight();
  EXPECT_NEAR(swipe().rot, 100.0f, 1e-3f);
  // The turn tween needs about a second; rot was already 100 right after the call.
  run_until(now() + 1.1f);
  EXPECT_NEAR(heading(), 100.0f, 0.05f);
  swipe().TurnLeft();
  // Two turns without a frame between them add up on rot: 100 - 2 * 10 = 80, and the pet goes to
  // the final aim.
  swipe().TurnLeft();
  run_until(now() + 1.1f);
  EXPECT_NEAR(heading(), 80.0f, 0.05f);
}

TEST_F(TurningTest, AFullTurnSnapsTheHeadingToZeroWithoutMovingThePet) {
  start_level();
  for (int i = 0; i < 36; ++i) swipe().TurnRight();
  // 36 turns of 10 degrees. No physics step has run yet, so the full 360 can still be seen here.
  EXPECT_NEAR(swipe().rot, 360.0f, 1e-3f);
  run_until(now() + 1.1f);
  // Taken once the pet has arrived. A heading of 360 looks the same as 0, so resetting rot must
  // not start a new movement.
  const glm::quat settled = level.states->Dog->transform().rotation();
  EXPECT_EQ(swipe().rot, 0.0f) << "set to 0 at the next physics step";
  run_frames(5);
  EXPECT_EQ(level.states->Dog->transform().rotation(), settled);

  // An overshoot is lost: 357 + 7 = 364 becomes 0, and the next turn aims at 7.
  swipe().sens = 7.0f;
  swipe().rot = 357.0f;
  swipe().TurnRight();
  run_frames(2);
  EXPECT_EQ(swipe().rot, 0.0f);
  swipe().TurnRight();
  EXPECT_NEAR(swipe().rot, 7.0f, 1e-4f);
  swipe().rot = -355.0f;
  // -355 - 7 = -362, which passes -360 and is set to 0 rather than wrapped to -2.
  swipe().TurnLeft();
  run_frames(2);
  EXPECT_EQ(swipe().rot, 0.0f) << "the reset works at -360 too";
  swipe().rot = 359.0f;
  run_frames(2);
  EXPECT_EQ(swipe().rot, 359.0f) << "inside a full turn nothing is reset";
}

TEST_F(TurningTest, AHeldButtonTurnsEveryFrameAndHoldsTheShaverUntilReleasedAnywhere) {
  start_level();
  level.states->UpdateGameState(GameState::Cutting);
  run_frames(1);
  pointer().press({880, 200});
  run_frames(1);
  EXPECT_TRUE(right->isPressed);
  EXPECT_TRUE(shaver->isTool);
  EXPECT_NEAR(swipe().rot, 10.0f, 1e-3f) << "turning starts in the press frame";
  run_frames(4);
  // One turn of 10 degrees per held frame: 10 from the press frame and 40 from the four after it.
  EXPECT_NEAR(swipe().rot, 50.0f, 1e-3f);
  pointer().move({500, 900});  // slides off the button
  run_frames(1);
  pointer().release({500, 900});
  run_frames(1);
  EXPECT_FALSE(right->isPressed);
  EXPECT_FALSE(shaver->isTool);
  // Sampled after the release, since the test leaves open how far the pet turned while the finger
  // was off the button.
  const float rot = swipe().rot;
  run_frames(3);
  EXPECT_EQ(swipe().rot, rot);

  pointer().press({200, 200});
  run_frames(3);
  // Three held frames, the press frame included, make 3 * 10 = 30 degrees.
  EXPECT_NEAR(swipe().rot, rot - 30.0f, 1e-3f) << "the left button turns the other way";
  pointer().release({200, 200});
  run_frames(1);
}

TEST_F(TurningTest, APressedButtonThatIsNotSelectedHoldsTheShaverButDoesNotTurn) {
  start_level();
  // Being pressed and being selected are separate conditions: the press alone holds the shaver,
  // while turning also needs the selection, which this button refuses.
  right->game_object().get_component<Button>()->interactable = false;  // takes no selection
  pointer().press({880, 200});
  run_frames(3);
  EXPECT_TRUE(right->isPressed);
  EXPECT_TRUE(shaver->isTool);
  EXPECT_EQ(swipe().rot, 0.0f);
  pointer().release({880, 200});
  run_frames(1);
}

}  // namespace
}  // namespace salon
