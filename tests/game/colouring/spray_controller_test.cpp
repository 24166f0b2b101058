// The spray can: colour and size choices, and the drag's three branches (grab, hold, release)
// with the grab test through the pointer.

#include "game/colouring/spray_controller.h"

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "game/support/level_fixture.h"

namespace salon {
namespace {

// Places a spray can with four jets in front of the settled camera and works it through pointer
// presses, moves and releases, or by calling its colour and size choices. Tests read the can's own
// counters and flags next to what they cause: emitters, sound, the done button and a sliding
// panel. A drag depends on values left by the last real grab, the depth mZCoord and the offset
// mOffset, so the order of presses matters. The done button is parked after set-up to make a new
// reveal visible.
constexpr glm::vec3 kCanHome{1.0f, 1.5f, -1.0f};  // 2 units in front of the table rig
constexpr glm::vec2 kCentre{540.0f, 960.0f};
constexpr glm::vec2 kAside{100.0f, 100.0f};

// Makes a new object on each call, so the can's two clips can be told apart by pointer: index 0 is
// the hiss, index 1 the click.
std::shared_ptr<AudioClip> clip() {
  return std::make_shared<AudioClip>("tick", std::vector<float>(96000, 0.1f));
}

class SprayTest : public test::LevelTest {
 protected:
  SprayController* can = nullptr;
  GameObject* over_can = nullptr;  // a button over the can, hidden until a test shows it
  std::vector<ParticleEmitter*> emitters;
  // Two separate objects, because the size test compares the icon's picture by pointer, not by
  // content.
  std::shared_ptr<Picture> big = std::make_shared<Picture>(std::make_shared<Texture>(1, 1));
  std::shared_ptr<Picture> small = std::make_shared<Picture>(std::make_shared<Texture>(1, 1));

  void SetUp() override {
    LevelTest::SetUp();
    build_extra = [this] {
      GameObject& o = create_object("SprayCan", level.props[2]);
      o.transform().set_position(kCanHome);
      o.add_component<BoxCollider>().size = glm::vec3(0.4f);
      o.add_component<AudioSource>();
      can = &o.add_component<SprayController>();
      can->audio = &o.add_component<AudioManager>();
      can->audio->clips = {clip(), clip()};
      can->sprayMat = std::make_shared<Material>();
      can->brushSize = &create_object("BrushSizeIcon", level.canvas).add_component<Image>();
      can->big = big;
      can->small = small;
      for (int i = 0; i < 4; ++i) {
        GameObject& jet = create_object("Spray" + std::to_string(i), &o);
        // This scale and the brush's 0.5 are the big size, the values the second size choice must
        // bring back.
        jet.transform().set_local_scale(glm::vec3(0.18f));
        jet.add_component<SphereBrush>().scale = glm::vec3(0.5f);
        emitters.push_back(&jet.add_component<ParticleEmitter>());
        can->sprayList.emplace_back(emitters.back());
        can->sprayColors.push_back({0.25f * static_cast<float>(i), 0.5f, 1.0f, 1.0f});
      }
      over_can = &create_object("ButtonOverTheCan", level.canvas);
      over_can->add_component<RectElement>().size = {200, 200};  // at the screen centre
      over_can->add_component<Image>();
      over_can->add_component<Button>();
      over_can->set_active(false);
    };
    // The spray hint is tested with the tutorial on; the colour tests below rely on it.
    start_level(/*tutorial=*/true);
    level.states->UpdateGameState(GameState::Cutting);
    level.states->UpdateGameState(GameState::Idle);  // shows the can's prop group
    run_until(now() + 3.0f);                         // the camera settles on the table rig
    ParkButton();
  }
  // Undo the colouring set-up's own reveal, so the can's reveal can be seen.
  void ParkButton() {
    // Waits out a reveal still under way, which could otherwise carry the button off again after
    // it is parked.
    run_until(now() + 1.1f);
    level.done->interactable = false;
    // Clear of both kCentre and kAside, so the parked button does not catch the presses meant for
    // the can or for empty space.
    level.done->transform().set_position({1000.0f, 300.0f, 0.0f});
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  glm::vec3 can_pos() const { return can->transform().position(); }
  float panel_y() const { return level.props[1]->transform().position().y; }
};

TEST_F(SprayTest, StartsWithColourTwoAndAChoiceSwitchesTheLiveJet) {
  EXPECT_EQ(can->spray.get(), emitters[2]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(emitters[i]->game_object().active_self(), i == 2);
  EXPECT_EQ(can->sprayMat->color(), can->sprayColors[2]);
  EXPECT_EQ(can->firstPos, kCanHome);
  EXPECT_FALSE(level.hints->isShowed) << "colour 2 never starts the spray hint";

  // Wipes the clip and stops the source, so the checks below can pass only if the colour choice
  // itself plays the click.
  can->audio->Source()->clip = nullptr;
  can->audio->Source()->stop();
  EXPECT_TRUE(can->invoke("ChangeSprayColor", OperationArg{0}));
  EXPECT_EQ(can->audio->Source()->clip, can->audio->clips[1]) << "the choice clicks";
  EXPECT_TRUE(can->audio->IsPlaying());
  EXPECT_EQ(can->spray.get(), emitters[0]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(emitters[i]->game_object().active_self(), i == 0);
  EXPECT_EQ(can->selectedColor, can->sprayColors[0]);
  EXPECT_EQ(can->sprayMat->color(), can->sprayColors[0]);
}

TEST_F(SprayTest, TheFirstOtherColourInATutorialStartsTheSprayHintOnce) {
  // Colour 2 is the one already in use at the start, and choosing it again must not use up the
  // hint.
  can->ChangeSprayColor(2);
  EXPECT_FALSE(level.hints->isShowed);
  can->ChangeSprayColor(3);
  EXPECT_TRUE(level.hints->isShowed);
  EXPECT_TRUE(level.hints->hand->active_self()) << "the hand moves toward the spray";
  EXPECT_EQ(level.hints->hand->transform().position(), level.hints->handSprayPosFirst);
  // Puts the hand away first, so a hand seen after the next choice could only come from a second
  // hint.
  level.hints->KillTutorial();
  can->ChangeSprayColor(1);
  EXPECT_FALSE(level.hints->hand->active_self()) << "only once per level";
}

TEST_F(SprayTest, SizeChoicesAlternateSmallFirstOverEveryJet) {
  EXPECT_FALSE(can->audio->IsPlaying());
  EXPECT_TRUE(can->invoke("ChangeSpraySize", {}));
  EXPECT_TRUE(can->audio->IsPlaying()) << "the size button clicks";
  EXPECT_EQ(can->audio->Source()->clip, can->audio->clips[1]);
  run_frames(1);
  EXPECT_EQ(can->brushSize->picture, small);
  for (auto* e : emitters) {
    EXPECT_EQ(e->game_object().get_component<SphereBrush>()->scale, glm::vec3(0.2f));
    // Width and height shrink from 0.18 to 0.1 while z stays at 0.18: the jet gets thinner, not
    // shorter.
    EXPECT_EQ(e->transform().local_scale(), glm::vec3(0.1f, 0.1f, 0.18f));
  }
  // The flag flips with each choice: true after the first, small one and false again after the
  // second.
  EXPECT_TRUE(can->SpraySize);
  can->ChangeSpraySize();
  run_frames(1);
  EXPECT_EQ(can->brushSize->picture, big);
  for (auto* e : emitters) {
    EXPECT_EQ(e->game_object().get_component<SphereBrush>()->scale, glm::vec3(0.5f));
    EXPECT_EQ(e->transform().local_scale(), glm::vec3(0.18f));
  }
  EXPECT_FALSE(can->SpraySize);
}

TEST_F(SprayTest, AGrabRevealsOnceAndHoldingSpraysAfterFiveFramesWhileTheCanFollows) {
  const float panel_start = panel_y();
  pointer().press(kCentre);
  run_frames(1);
  EXPECT_TRUE(level.done->interactable) << "the first grab reveals the done button";
  // The can is dragged at a depth of 0.6 although it stands 2 units away. The offset makes up the
  // rest, 2 - 0.6 = 1.4, so the grab itself does not make the can jump.
  EXPECT_EQ(can->mZCoord, 0.6f);
  EXPECT_NEAR(can->mOffset.z, 1.4f, 1e-4f);
  EXPECT_EQ(can->startTime, 0.0f) << "the press frame is not a held frame";

  run_frames(4);
  // startTime counts held frames, not seconds. The press frame leaves it at 0, four more bring it
  // to 4, and the next one starts the spray.
  EXPECT_EQ(can->startTime, 4.0f);
  EXPECT_FALSE(can->isInMatch);
  EXPECT_FALSE(emitters[2]->is_playing());
  run_frames(1);
  EXPECT_TRUE(can->isInMatch) << "spraying starts in the fifth held frame";
  EXPECT_TRUE(emitters[2]->is_playing());
  EXPECT_EQ(can->audio->Source()->clip, can->audio->clips[0]) << "with its hiss";
  EXPECT_TRUE(can->audio->IsPlaying());
  run_until(now() + 0.6f);
  // The panel slides down by 50 while the can is in use and comes back after the release.
  EXPECT_NEAR(panel_y(), panel_start - 50.0f, 0.01f);

  pointer().move({600, 960});
  run_frames(1);
  const Camera& camera = *level.main_camera->get_component<Camera>();
  // The finger's point at the grab depth plus the stored offset. Any leftover homing or smoothing
  // would miss this by more than the tolerance.
  const glm::vec3 expected = camera.screen_to_world({600, 960}, 0.6f, {1080, 1920}) + can->mOffset;
  EXPECT_NEAR(glm::distance(can_pos(), expected), 0.0f, 1e-4f) << "follows at once";

  // Following needs the pointer to hit the can, but spraying does not: the can stops at its last
  // place and the jet goes on until the release.
  pointer().move(kAside);  // off the can while spraying
  run_frames(2);
  EXPECT_NEAR(glm::distance(can_pos(), expected), 0.0f, 1e-4f)
      << "a failed grab test moves nothing";
  EXPECT_TRUE(emitters[2]->is_playing());

  pointer().release(kAside);
  run_frames(1);
  EXPECT_EQ(can->startTime, 0.0f);
  EXPECT_FALSE(can->isInMatch);
  EXPECT_FALSE(emitters[2]->is_playing());
  EXPECT_FALSE(can->audio->IsPlaying()) << "the hiss stops at once";
  // The flight home takes 1 s, so 1.1 s covers it and the panel's return.
  run_until(now() + 1.1f);
  EXPECT_NEAR(glm::distance(can_pos(), kCanHome), 0.0f, 1e-4f);
  EXPECT_NEAR(panel_y(), panel_start, 0.01f);

  // A second grab needs the hold again and does not reveal again.
  ParkButton();
  pointer().press(kCentre);
  // Three frames stay short of the five-frame hold, and the parked button would show a second
  // reveal.
  run_frames(3);
  EXPECT_FALSE(level.done->interactable);
  EXPECT_FALSE(can->isInMatch);
  pointer().release(kCentre);
  run_frames(1);
}

TEST_F(SprayTest, AGrabRightAfterATapElsewhereStillFollowsTheFinger) {
  // A tap on a colour button releases the pointer, which sends the can home over 1 s.
  pointer().press(kAside);
  run_frames(1);
  pointer().release(kAside);
  run_frames(1);
  pointer().press(kCentre);
  // Only a few frames have passed since the tap's release, so its 1 s flight home would still be
  // running if the grab did not end it.
  run_frames(2);
  pointer().move({600, 960});
  run_frames(1);
  const Camera& camera = *level.main_camera->get_component<Camera>();
  const glm::vec3 expected = camera.screen_to_world({600, 960}, 0.6f, {1080, 1920}) + can->mOffset;
  EXPECT_NEAR(glm::distance(can_pos(), expected), 0.0f, 1e-4f) << "the homing does not pin it";
  pointer().release({600, 960});
  run_frames(1);
}

TEST_F(SprayTest, BeforeItsFirstGrabAFingerSlidingOntoTheCanLeavesItAtRest) {
  pointer().press(kAside);
  run_frames(2);
  EXPECT_FALSE(level.done->interactable);
  // The press began off the can, so no grab has set the depth or the offset. The can has to ignore
  // the finger even though it now lies over it.
  pointer().move(kCentre);
  run_frames(3);
  EXPECT_EQ(can_pos(), kCanHome) << "no depth and no offset yet: it would fly to the lens";
  EXPECT_EQ(can->startTime, 0.0f);
  EXPECT_FALSE(can->isInMatch);
  EXPECT_FALSE(level.done->interactable) << "sliding on is no grab";
  pointer().release(kCentre);
  run_frames(1);

  // After a real grab, a finger sliding on drags it at that grab's depth and offset.
  pointer().press(kCentre);
  run_frames(1);
  // Kept for comparison: the later slide must reuse this offset unchanged.
  const glm::vec3 offset = can->mOffset;
  EXPECT_EQ(can->mZCoord, 0.6f);
  pointer().release(kCentre);
  // Lets the can get home before the next press, so its flight does not blur the position check.
  run_until(now() + 1.1f);
  pointer().press(kAside);
  run_frames(1);
  pointer().move(kCentre);
  run_frames(1);
  const Camera& camera = *level.main_camera->get_component<Camera>();
  const glm::vec3 expected = camera.screen_to_world(kCentre, 0.6f, {1080, 1920}) + offset;
  EXPECT_NEAR(glm::distance(can_pos(), expected), 0.0f, 1e-4f);
  EXPECT_EQ(can->mOffset, offset) << "no fresh offset without a press on it";
  pointer().release(kCentre);
  run_frames(1);
}

TEST_F(SprayTest, APressOnAButtonLyingOverTheCanIsNoGrab) {
  GameObject& o = *over_can;
  o.set_active(true);
  pointer().press(kCentre);
  // Eight frames outlast the five-frame hold, so a grab taken through the button would have
  // started the spray by now.
  run_frames(8);
  EXPECT_FALSE(level.done->interactable);
  EXPECT_FALSE(can->isInMatch);
  EXPECT_EQ(can_pos(), kCanHome);
  pointer().release(kCentre);
  run_frames(1);

  // The counter-check: hiding the button makes the same press a grab, so it was the button that
  // blocked it and not a missed can.
  o.set_active(false);
  pointer().press(kCentre);
  run_frames(1);
  EXPECT_TRUE(level.done->interactable) << "without the button the same press grabs the can";
  pointer().release(kCentre);
  run_frames(1);
}

}  // namespace
}  // namespace salon
