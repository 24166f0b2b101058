// The shaver: in Cutting it glides to the pet under the raised ray and tilts onto it, glides
// over the table off the pet, stays put over nothing or while a turn button holds it, goes
// home on release; its sound and guide pulse follow the state.

#include "game/trimming/shaver.h"

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "game/support/level_fixture.h"
#include "game/support/tool_scene.h"

namespace salon {
namespace {

constexpr glm::vec3 kHome{1.0f, 0.0f, -1.5f};
constexpr glm::vec4 kGuideStart{1, 1, 1, 1};
constexpr glm::vec4 kGuideFar{1, 0, 0, 1};

class ShaverTest : public test::LevelTest {
 protected:
  Shaver* shaver = nullptr;
  void SetUp() override {
    LevelTest::SetUp();
    build_extra = [this] {
      test::add_pet_and_table();
      GameObject& tool = create_object("Shaver");
      tool.transform().set_position(kHome);
      tool.add_component<AudioSource>();
      shaver = &tool.add_component<Shaver>();
      shaver->audio = &tool.add_component<AudioManager>();
      shaver->audio->clips = {std::make_shared<AudioClip>("buzz", std::vector<float>(48000, 0.1f))};
      shaver->modelLayer = test::kPetMask;
      shaver->freeShaver = test::kTableMask;
      shaver->firstColor = kGuideFar;
      GameObject& guide = create_object("Guide", &tool);
      shaver->guide = &guide.add_component<MeshRenderer>();
      shaver->guide->shared_material = std::make_shared<Material>(ShaderKind::ToonLit, kGuideStart);
    };
    start_level();
    level.states->UpdateGameState(GameState::Cutting);
    run_until(now() + 3.0f);  // the camera settles on the table rig
  }
  engine::PointerInput& pointer() { return *engine->system<engine::PointerInput>(); }
  glm::vec3 pos() const { return shaver->transform().position(); }
  bool sounding() const { return shaver->audio->IsPlaying(); }
};

TEST_F(ShaverTest, HeldOverThePetItGlidesThereTiltsOntoItAndSounds) {
  EXPECT_EQ(shaver->firstPos, kHome);
  pointer().press(test::kOnPet);
  run_until(now() + 0.5f);
  EXPECT_NEAR(pos().z, test::kFrontFaceZ, 1e-3f);
  EXPECT_GT(pos().y, 1.0f);
  EXPECT_TRUE(sounding());
  const float early = glm::dot(shaver->transform().up(), glm::vec3(0, 0, -1));
  run_until(now() + 1.0f);
  const float later = glm::dot(shaver->transform().up(), glm::vec3(0, 0, -1));
  EXPECT_GT(early, 0.0f) << "the up axis turns toward the face's normal";
  EXPECT_GT(later, early) << "a step's fraction at a time";

  // The buzz outlasts the hold, so only the release can end it: over a second's fade.
  shaver->audio->Source()->clip =
      std::make_shared<AudioClip>("long buzz", std::vector<float>(48000 * 20, 0.1f));
  shaver->audio->Source()->play();
  pointer().release(test::kOnPet);
  run_until(now() + 0.5f);
  EXPECT_TRUE(sounding()) << "fading, not cut";
  run_until(now() + 1.0f);
  EXPECT_FALSE(sounding()) << "the buzz ends when the finger lifts";
  run_until(now() + 2.5f);  // a fresh 1 s tween each step: it closes in a share per step
  EXPECT_NEAR(glm::distance(pos(), kHome), 0.0f, 1e-3f) << "home on release";
}

TEST_F(ShaverTest, OffThePetItGlidesOnTheTableAndOverNothingItStays) {
  pointer().press(test::kOnTable);
  // Past the 1 s of the home tweens started before the press: they would take over
  // whenever the gliding stops.
  run_until(now() + 1.2f);
  EXPECT_NEAR(pos().z, test::kFrontFaceZ, 1e-3f);
  EXPECT_LT(pos().y, 0.9f);
  EXPECT_EQ(shaver->transform().up(), glm::vec3(0, 1, 0)) << "the table does not tilt it";
  EXPECT_FALSE(sounding());
  const glm::vec3 there = pos();
  pointer().move(test::kOnNothing);
  run_until(now() + 0.5f);
  EXPECT_NEAR(glm::distance(pos(), there), 0.0f, 1e-4f);
  pointer().release(test::kOnNothing);
  run_frames(1);
}

TEST_F(ShaverTest, AHeldTurnButtonKeepsItStillButTheSoundStillStarts) {
  shaver->isTool = true;
  pointer().press(test::kOnPet);
  run_until(now() + 0.5f);
  EXPECT_EQ(pos(), kHome);
  EXPECT_TRUE(sounding());
  pointer().move(test::kOnTable);
  run_until(now() + 0.5f);
  EXPECT_EQ(pos(), kHome);
  pointer().release(test::kOnTable);
  run_frames(1);
}

TEST_F(ShaverTest, LeavingCuttingSilencesItAtOnceAndItNoLongerMoves) {
  pointer().press(test::kOnPet);
  run_until(now() + 1.2f);
  ASSERT_TRUE(sounding());
  level.states->eState = GameState::Idle;
  run_frames(2);
  EXPECT_FALSE(sounding()) << "stopped at once, not faded";
  const glm::vec3 there = pos();
  pointer().move(test::kOnTable);
  run_until(now() + 0.5f);
  EXPECT_EQ(pos(), there);
  pointer().release(test::kOnTable);
  run_frames(1);
}

TEST_F(ShaverTest, TheGuidePulsesThereAndBackFromTheFirstStepInCutting) {
  ASSERT_TRUE(shaver->isColoring);
  Material& m = *shaver->alpha;
  EXPECT_EQ(&m, &shaver->guide->material()) << "the guide's own material";
  // 0.7 s each way, endlessly: over one round trip it touches both ends.
  float lowest = 1.0f, highest = 0.0f;
  const float until = now() + 1.45f;
  while (now() < until) {
    run_frames(1);
    lowest = std::min(lowest, m.color().y);
    highest = std::max(highest, m.color().y);
  }
  EXPECT_NEAR(lowest, 0.0f, 0.02f);
  EXPECT_NEAR(highest, 1.0f, 0.02f);
}

}  // namespace
}  // namespace salon
