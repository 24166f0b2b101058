// The tools that follow the finger, over real ray casts and contacts: the soap bar gliding
// over the dog under the raised pointer ray, and the nozzles' pointer-follow drag.

#include <gtest/gtest.h>

#include <cmath>

#include "game/bathing/animation_controller.h"
#include "game/bathing/bathing_fixture.h"
#include "game/bathing/foam_controller.h"
#include "game/bathing/shower_controller.h"
#include "game/bathing/soap_controller.h"
#include "game/bathing/water_controller.h"
#include "game/services/audio_manager.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/particles.h"

namespace salon::test {
namespace {

// The tests here aim a pointer at walls the fixture builds before its own camera, run frames, and
// read back where each tool ended up and what it switched on. Soap and spreader are aimed through
// below(), since their ray is raised, and nozzles through over(), since they are grabbed directly.
// The walls stand for the dog or a free surface purely by layer. The bubble layer is in neither of
// the soap bar's masks, so its ray can pass the bubbles and land on the wall behind them.
constexpr int kPet = 8;
constexpr int kFree = 9;
constexpr int kBubbles = 11;
constexpr std::uint32_t bit(int layer) { return 1u << layer; }

class PointerTools : public BathingTest {
 protected:
  void SetUp() override {
    BathingTest::SetUp();
    // A camera of our own at the origin looking along +z, in place of the level's rigged one.
    for (GameObject* o : all_objects())
      if (auto* c = o->get_component<Camera>()) c->is_main = false;
    GameObject& eye = create_object("Eye");
    eye.add_component<Camera>().is_main = true;
    camera = eye.get_component<Camera>();
  }
  // A wall on `layer` facing the camera, its front at z.
  GameObject& wall(int layer, float z, glm::vec2 centre = {0, 0}, glm::vec2 size = {4, 4}) {
    GameObject& w = create_object("Wall" + std::to_string(layer));
    w.set_layer(layer);
    // Half the box's 0.1 thickness is added to z, so the face towards the camera lies exactly at
    // z: wall(kPet, 3.0f) has its centre at 3.05 and its face at 3.0, the depth the tests expect a
    // tool to reach.
    w.transform().set_position({centre, z + 0.05f});
    w.add_component<BoxCollider>().size = {size, 0.1f};
    return w;
  }
  // The screen point whose raised ray passes through `world`.
  glm::vec2 below(glm::vec3 world) const {
    // Screen y grows upwards, so taking 150 pixels off puts the pointer under the point. For
    // example (0, 0, 3) projects to the middle of the screen, (540, 960), and the pointer goes to
    // (540, 810).
    const glm::vec3 s = camera->world_to_screen(world, {1080, 1920});
    return {s.x, s.y - 150.0f};
  }
  glm::vec2 over(glm::vec3 world) const {
    return glm::vec2(camera->world_to_screen(world, {1080, 1920}));
  }

  // The masks and the bubble list are set before any frame runs. With the default empty list the
  // bar can still glide and tilt, which is all the movement tests need.
  SoapController& soap_bar(glm::vec3 at, std::vector<GameObject*> bubbles = {}) {
    GameObject& bar = create_object("SoapBar");
    bar.transform().set_position(at);
    bar.add_component<BoxCollider>().size = {0.3f, 0.1f, 0.2f};
    bar.add_component<RigidBody>().kind = BodyKind::Kinematic;
    auto& soap = bar.add_component<SoapController>();
    soap.modelLayer = bit(kPet);
    soap.freeShaver = bit(kFree);
    soap.bubbles = refs(bubbles);
    return soap;
  }

  // Works for any component with audio and spray fields, so one helper builds both kinds of
  // nozzle. The jet is a child object and travels with the nozzle when it is dragged or sent home.
  template <class Nozzle>
  Nozzle& nozzle(glm::vec3 at) {
    GameObject& n = create_object("Nozzle");
    n.transform().set_position(at);
    n.add_component<BoxCollider>().size = glm::vec3(0.3f);
    n.add_component<AudioSource>();
    auto& sound = n.add_component<AudioManager>();
    sound.clips = {std::make_shared<AudioClip>("hiss", std::vector<float>(48000, 0.1f))};
    GameObject& jet = create_object("Jet", &n);
    auto& tool = n.add_component<Nozzle>();
    tool.audio = &sound;
    tool.spray = &jet.add_component<ParticleEmitter>();
    return tool;
  }

  static float tilt_degrees(const Transform& t) {
    // The clamp matters: rounding can push the dot product of two unit vectors just past 1, and
    // acos would then return NaN. The result is 0 for an upright object and 90 once its up is
    // horizontal, whichever way it leans.
    return glm::degrees(std::acos(glm::clamp(glm::dot(t.up(), glm::vec3(0, 1, 0)), -1.0f, 1.0f)));
  }

  Camera* camera = nullptr;
};

TEST_F(PointerTools, TheSoapBarGlidesOntoTheDogAndTiltsAStepsShareOfTheWayEachStep) {
  wall(kPet, 3.0f);
  auto& soap = soap_bar({1.0f, -1.0f, 2.0f});
  enter(GameState::Shower);
  const glm::vec3 target{0.2f, 0.3f, 3.0f};
  pointer().press(below(target));
  run_frames(1);
  // The wall faces the camera: the bar's up turns from +y towards −z, 2% of the rest a step.
  const float after_first = tilt_degrees(soap.transform());
  // One step of 2% turns the bar 1.8 degrees out of 90 and two turn it about 3.6, so the bounds
  // accept either but reject no step at all or three, which would give about 5.3.
  EXPECT_GT(after_first, 0.5f);
  EXPECT_LT(after_first, 5.0f);
  run_seconds(1.0f);
  const glm::vec3 p = soap.transform().position();
  EXPECT_NEAR(p.x, target.x, 0.01f);
  EXPECT_NEAR(p.y, target.y, 0.01f);
  EXPECT_NEAR(p.z, target.z, 0.01f);
  const float later = tilt_degrees(soap.transform());
  EXPECT_GT(later, after_first * 10.0f);
  // After 60 steps 0.98^60, about 0.30, of the turn is left, so the bar has turned some 63 degrees
  // and the limit is about 64. A bar that snapped to the surface would read 90.
  EXPECT_LT(later, 90.0f * (1.0f - std::pow(0.98f, 60.0f)) + 1.0f) << "gradual, not at once";
}

TEST_F(PointerTools, OffTheDogTheBarRestsOnTheFreeSurfaceOrStaysAndGoesHomeTiltedOnRelease) {
  // The dog covers x from -2 to -1 and the table x from 1 to 2, leaving a gap in the middle where
  // a ray at x = 0 hits neither.
  wall(kPet, 3.0f, {-1.5f, 0}, {1, 1});  // the dog, to the left
  wall(kFree, 4.0f, {1.5f, 0}, {1, 4});  // the table, to the right
  const glm::vec3 home{0.0f, -1.5f, 2.0f};
  auto& soap = soap_bar(home);
  enter(GameState::Shower);

  pointer().press(below({-1.5f, 0.0f, 3.0f}));  // tilt it on the dog first
  run_seconds(0.5f);
  const float tilt = tilt_degrees(soap.transform());
  EXPECT_GT(tilt, 5.0f);

  pointer().move(below({1.5f, 1.0f, 4.0f}));
  run_seconds(0.5f);
  EXPECT_NEAR(soap.transform().position().z, 4.0f, 0.01f) << "on the free surface";
  EXPECT_FLOAT_EQ(tilt_degrees(soap.transform()), tilt) << "no tilt off the dog";

  pointer().move(below({0.0f, 1.9f, 4.0f}));  // nothing there
  run_seconds(0.2f);                          // the last glide ends
  // Sampled only once the glide towards the table has ended, because the comparison below is exact
  // and any leftover motion would break it.
  const glm::vec3 stayed = soap.transform().position();
  run_seconds(0.5f);
  EXPECT_EQ(soap.transform().position(), stayed);

  // A fresh 1 s tween home every step, each taking over from the last: it eases in.
  pointer().release(pointer().position());
  run_seconds(1.0f);
  const float halfway = glm::distance(soap.transform().position(), home);
  // Checks progress rather than arrival: with the tween restarted each step the bar only closes in
  // on home by degrees, so the longer run below is what brings it within a centimetre.
  EXPECT_LT(halfway, glm::distance(stayed, home) * 0.5f);
  run_seconds(4.0f);
  EXPECT_NEAR(glm::distance(soap.transform().position(), home), 0.0f, 1e-2f);
  // Going home restores the position only; the tilt picked up on the dog is kept.
  EXPECT_FLOAT_EQ(tilt_degrees(soap.transform()), tilt);
}

TEST_F(PointerTools, OutsideTheSoapStationTheBarDoesNotMoveAtAll) {
  wall(kPet, 3.0f);
  const glm::vec3 home{1.0f, -1.0f, 2.0f};
  auto& soap = soap_bar(home);
  enter(GameState::Wash);
  // This pointer position would pull the bar onto the dog in the Shower state. Both the press and
  // the release are tried, as each moves the bar there.
  pointer().press(below({0, 0, 3}));
  run_seconds(0.5f);
  pointer().release(pointer().position());
  run_seconds(0.5f);
  EXPECT_EQ(soap.transform().position(), home);
  EXPECT_FLOAT_EQ(tilt_degrees(soap.transform()), 0.0f);
}

TEST_F(PointerTools, EachBubbleTheBarTouchesGrowsAndCountsOnceAndTheFirstStartsTheRamp) {
  wall(kPet, 3.0f);
  // The list is this long because the whole coat grows once the touches reach its size less 1000,
  // so 1003 bubbles need just three.
  std::vector<GameObject*> coat = make_bubbles(1003, 0.05f);
  for (std::size_t i = 0; i < coat.size(); ++i)  // far away, but for the first three
    coat[i]->transform().set_position({0.0f, 50.0f + static_cast<float>(i), 0.0f});
  const glm::vec3 spots[] = {{-0.6f, 0.0f, 3.0f}, {0.0f, 0.0f, 3.0f}, {0.6f, 0.0f, 3.0f}};
  for (int i = 0; i < 3; ++i) {
    coat[static_cast<std::size_t>(i)]->transform().set_position(spots[i]);
    coat[static_cast<std::size_t>(i)]->set_layer(kBubbles);
  }
  auto& soap = soap_bar({0.0f, -1.5f, 3.0f}, coat);
  // Starts the ramp at a value other than its end, so that reading 1.0 later proves the first
  // touch really drove it.
  body_material().set_float(material_property::kRampThreshold, 0.2f);
  enter(GameState::Shower);
  // The station's hint is up until the soap first touches the coat.
  level.hints->hand->set_active(true);
  level.hints->tutorialText->game_object().set_active(true);
  pointer().press(below({1.5f, 1.5f, 3.0f}));  // beside the coat: no touch
  run_seconds(0.3f);
  EXPECT_EQ(soap.hits(), 0);
  EXPECT_TRUE(level.hints->hand->active_self());

  // A straight glide from (1.5, 1.5) to the first spot is still about 0.43 above the middle bubble
  // when it passes x = 0, so only the first bubble is met on the way.
  pointer().move(below(spots[0]));
  run_seconds(0.4f);
  EXPECT_EQ(soap.hits(), 1);
  EXPECT_FALSE(level.hints->hand->active_self()) << "the first touch clears the hint";
  EXPECT_FALSE(level.hints->tutorialText->game_object().active_self());
  EXPECT_TRUE(soap.foamed());
  EXPECT_FALSE(coat[0]->get_component<SphereCollider>()->is_trigger);
  EXPECT_FALSE(done_revealed());
  // Back and forth over the first two: each counts once.
  for (int pass = 0; pass < 2; ++pass) {
    // Counting the first arrival above, the bar reaches a bubble five times by the end of this
    // loop, yet hits() must stay at 2.
    pointer().move(below(spots[1]));
    run_seconds(0.4f);
    pointer().move(below(spots[0]));
    run_seconds(0.4f);
  }
  EXPECT_EQ(soap.hits(), 2);
  EXPECT_EQ(coat[1]->transform().local_scale(), glm::vec3(1.0f));
  EXPECT_FLOAT_EQ(ramp(body_material()), 1.0f);
  EXPECT_FALSE(done_revealed());

  // The third touch reaches 1003 − 1000: the whole coat grows, solid from now on.
  pointer().move(below(spots[2]));
  run_seconds(0.4f);
  EXPECT_EQ(soap.hits(), 3);
  EXPECT_TRUE(done_revealed());
  // Longer than the growth takes, so the exact scale of 1 can be checked on the whole coat,
  // including the thousand bubbles far overhead that the bar never touched.
  run_seconds(1.1f);
  for (GameObject* b : coat) {
    EXPECT_EQ(b->transform().local_scale(), glm::vec3(1.0f));
    EXPECT_FALSE(b->get_component<SphereCollider>()->is_trigger);
  }
}

TEST_F(PointerTools, TheSoapPassStopsAtAnEntryWithoutAColliderAndSkipsFullBubbles) {
  std::vector<GameObject*> coat = make_bubbles(4, 0.05f);
  coat[1]->transform().set_local_scale(glm::vec3(1.0f));
  GameObject& bare = create_object("Bare");
  bare.transform().set_local_scale(glm::vec3(0.05f));
  // The list is now bubble, full bubble, bubble, bare object, bubble. The bare object has no
  // collider, so index 4 is the fourth real bubble, the one the pass must not reach.
  coat.insert(coat.begin() + 3, &bare);
  auto& soap = soap_bar({0, -50, 0}, coat);
  run_frames(1);
  // The contact is delivered by hand, as the bar sits far below everything. With five entries the
  // needed count, size less 1000, is already met, so this single touch starts the pass.
  soap.OnTriggerEnter(*coat[0]->get_component<SphereCollider>());
  run_seconds(1.1f);
  EXPECT_FALSE(done_revealed());
  EXPECT_EQ(coat[2]->transform().local_scale(), glm::vec3(1.0f));
  EXPECT_FALSE(coat[2]->get_component<SphereCollider>()->is_trigger);
  EXPECT_TRUE(coat[1]->get_component<SphereCollider>()->is_trigger) << "already full: skipped";
  EXPECT_EQ(coat[4]->transform().local_scale(), glm::vec3(0.05f)) << "past the bare entry";
  EXPECT_TRUE(coat[4]->get_component<SphereCollider>()->is_trigger);
}

TEST_F(PointerTools, StrokingTheDogSpreadsTwentyBubblesAFrameWhileTheSpreadersOwnRayIsOnIt) {
  wall(kPet, 3.0f, {0, 0}, {1, 1});
  auto& animator = create_object("DogAnimator").add_component<Animator>();
  animator.declare_float("ShowerAnimation");
  auto& reaction = create_object("Reaction").add_component<AnimationController>();
  reaction.anim = &animator;
  reaction.modelLayer = bit(kPet);
  GameObject& spreader_object = create_object("Spreader");
  spreader_object.add_component<AudioSource>();
  auto& sound = spreader_object.add_component<AudioManager>();
  sound.clips = {std::make_shared<AudioClip>("squish", std::vector<float>(96000, 0.1f))};
  auto& spreader = spreader_object.add_component<ShowerController>();
  spreader.audio = &sound;
  spreader.anim = &reaction;
  spreader.modelLayer = bit(kPet);
  const auto coat = make_bubbles(45, 0.05f);
  // Hidden at the start, so that active_self() tells which bubbles the spreader has reached.
  for (GameObject* b : coat) b->set_active(false);
  spreader.bubbles = refs(coat);
  enter(GameState::Shower);

  pointer().press(below({0, 0, 3}));
  run_frames(2);  // the first physics step sets the flag
  EXPECT_TRUE(reaction.isBubble);
  const float range = reaction.animRange;
  EXPECT_GT(range, 0.0f);
  // Measures the distance to the nearest multiple of 0.015. Rounding can leave the range a hair
  // under a multiple, where fmod returns almost 0.015 instead of almost 0, so the nearer side is
  // taken.
  EXPECT_NEAR(std::fmod(range, 0.015f) < 0.0075f ? std::fmod(range, 0.015f)
                                                 : 0.015f - std::fmod(range, 0.015f),
              0.0f, 1e-5f)
      << "whole steps of 0.015";
  // With 45 bubbles this is 20 or 40, depending on whether the flag was up for one or both frames,
  // so it is also a valid index of the first bubble not yet spread.
  const int spread = spreader.index();
  EXPECT_EQ(spread % 20, 0);
  EXPECT_GT(spread, 0);
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_TRUE(coat[0]->active_self());
  EXPECT_FALSE(coat[static_cast<std::size_t>(spread)]->active_self());

  // Off the dog, still held: the flag stays set, but the spreader's own ray finds nothing.
  pointer().move(below({1.5f, 1.5f, 3}));
  run_frames(5);
  EXPECT_TRUE(reaction.isBubble);
  EXPECT_FLOAT_EQ(reaction.animRange, range) << "no pace off the dog";
  EXPECT_EQ(spreader.index(), spread);

  pointer().move(below({0, 0, 3}));
  // Enough from either starting point: 20 goes to 40 and then 45, while 40 goes straight to 45.
  run_frames(4);
  EXPECT_EQ(spreader.index(), 45) << "the last frame takes only what is left";
  EXPECT_FALSE(spreader_object.active_self());
  EXPECT_TRUE(done_revealed());
  EXPECT_FALSE(sound.IsPlaying());
  run_seconds(1.1f);
  for (GameObject* b : coat) EXPECT_FLOAT_EQ(b->transform().local_scale().x, 1.1f);

  pointer().release(pointer().position());
  run_frames(2);
  EXPECT_FALSE(reaction.isBubble);
}

// Tuned at twenty a frame of 60 fps: 600 in half a second, whatever the frame rate.
TEST_F(PointerTools, TheSpreaderSpreadsTwelveHundredBubblesASecondAtAnyFrameRate) {
  wall(kPet, 3.0f, {0, 0}, {1, 1});
  auto& animator = create_object("DogAnimator").add_component<Animator>();
  animator.declare_float("ShowerAnimation");
  auto& reaction = create_object("Reaction").add_component<AnimationController>();
  reaction.anim = &animator;
  reaction.modelLayer = bit(kPet);
  // Larger than the 600 expected in half a second plus the first frame's share, so the list does
  // not cut the measurement short. The three spreaders reuse it, each counting from its own index.
  const auto coat = make_bubbles(700, 0.05f);
  enter(GameState::Shower);
  pointer().press(below({0, 0, 3}));
  run_frames(2);
  ASSERT_TRUE(reaction.isBubble);
  for (const double frame : {1.0 / 15.0, 1.0 / 120.0, 1.0 / 60.0}) {
    SCOPED_TRACE("frames of " + std::to_string(frame) + " s");
    GameObject& spreader_object = create_object("Spreader");
    spreader_object.add_component<AudioSource>();
    auto& sound = spreader_object.add_component<AudioManager>();
    sound.clips = {std::make_shared<AudioClip>("squish", std::vector<float>(96000, 0.1f))};
    auto& spreader = spreader_object.add_component<ShowerController>();
    spreader.audio = &sound;
    spreader.anim = &reaction;
    spreader.modelLayer = bit(kPet);
    spreader.bubbles = refs(coat);
    run_frames(1);  // its first frame
    const int before = spreader.index();
    const float start = now();
    while (now() - start < 0.4999f) engine->frame(frame);
    EXPECT_NEAR(spreader.index() - before, 600, 20.0 * frame * 60.0 + 1.0);
    // Removed before the next rate is tried, so only one spreader works at a time.
    destroy(spreader_object);
    run_frames(1);
  }
}

template <class Nozzle>
class NozzleDrag : public PointerTools {};
using Nozzles = ::testing::Types<WaterController, FoamController>;
// Each test below runs once per nozzle type, holding both to the same drag behaviour. The base
// class depends on the type parameter, which is why inherited members need this-> and the helper
// call needs the template keyword.
TYPED_TEST_SUITE(NozzleDrag, Nozzles);

TYPED_TEST(NozzleDrag, APressElsewhereStartsNothingAndAnyReleaseStopsAndSendsItHome) {
  const glm::vec3 home{0.5f, -0.5f, 2.0f};
  auto& tool = this->template nozzle<TypeParam>(home);
  this->run_frames(1);
  // Moved only after the first frame, in which the nozzle records its home; moved earlier, the
  // nudged place would become home and the return could not be seen.
  tool.game_object().transform().set_position(home + glm::vec3(0, 0.3f, 0));  // nudged away
  tool.spray->play();                                                         // as if left running
  this->pointer().press(this->over({-0.8f, 0.8f, 2.0f}));
  this->run_frames(3);
  // A press off the nozzle neither starts the jet nor stops one already running; only the release
  // does that.
  EXPECT_TRUE(tool.spray->is_playing());
  EXPECT_FALSE(tool.audio->IsPlaying()) << "no sound from a press off the nozzle";
  EXPECT_EQ(tool.startTime, 0.0f);
  this->pointer().release(this->pointer().position());
  this->run_frames(1);
  EXPECT_FALSE(tool.spray->is_playing());
  this->run_seconds(1.1f);
  EXPECT_NEAR(glm::distance(tool.transform().position(), home), 0.0f, 1e-4f);
}

TYPED_TEST(NozzleDrag, AGrabStartsJetAndSoundAndTheNozzleFollowsUntilTheFingerLeavesIt) {
  const glm::vec3 home{0.0f, 0.0f, 0.6f};  // at the grab depth it keeps up with the finger
  auto& tool = this->template nozzle<TypeParam>(home);
  this->run_frames(1);
  EXPECT_EQ(tool.firstPos, home);
  // Grabbed 0.05 right of centre, well inside the half-width of 0.15, so that the offset kept
  // during the drag is not zero.
  const glm::vec2 grab = this->over(home + glm::vec3(0.05f, 0, 0));
  this->pointer().press(grab);
  this->run_frames(1);
  EXPECT_TRUE(tool.spray->is_playing());
  EXPECT_TRUE(tool.audio->IsPlaying());
  EXPECT_FLOAT_EQ(tool.mZCoord, 0.6f);
  // The offset is nozzle minus finger at the grab depth, 0 - 0.05 = -0.05. Adding it back while
  // dragging keeps the nozzle from jumping to centre itself under the finger.
  EXPECT_NEAR(tool.mOffset.x, -0.05f, 1e-3f);
  EXPECT_EQ(tool.transform().position(), home) << "the press frame does not move it";

  // Slow steps to the right: the nozzle follows, one frame counted per step.
  for (int i = 1; i <= 30; ++i) {
    // Small moves of 4 pixels keep the finger on the nozzle while it catches up; a large one would
    // leave it behind, as the jump further down does.
    this->pointer().move(grab + glm::vec2(4.0f * static_cast<float>(i), 0));
    this->run_frames(1);
  }
  // The press frame itself is not counted, so 30 moves give exactly 30.
  EXPECT_FLOAT_EQ(tool.startTime, 30.0f);
  // Counted in frames of 1/60 s: a 15 fps frame counts four.
  this->engine->frame(4.0 / 60.0);
  EXPECT_NEAR(tool.startTime, 34.0f, 1e-4f);
  this->run_seconds(0.3f);  // still held, still over it
  const glm::vec3 followed = tool.transform().position();
  EXPECT_GT(followed.x, home.x + 0.01f);
  // Once the finger rests, the nozzle settles at the finger's world position plus the grab offset.
  EXPECT_NEAR(followed.x, tool.Pos.x + tool.mOffset.x, 1e-3f);

  // A jump off the nozzle: it stops following, the jet keeps running.
  this->pointer().move(this->over({-0.3f, 0.3f, 0.6f}));
  this->run_seconds(0.4f);
  EXPECT_NEAR(glm::distance(tool.transform().position(), followed), 0.0f, 1e-3f);
  EXPECT_TRUE(tool.spray->is_playing());

  this->pointer().release(this->pointer().position());
  this->run_frames(1);
  // Release clears the held-frame count along with stopping jet and sound, and it does so even
  // though the finger is no longer over the nozzle.
  EXPECT_EQ(tool.startTime, 0.0f);
  EXPECT_FALSE(tool.spray->is_playing());
  EXPECT_FALSE(tool.audio->IsPlaying());
  this->run_seconds(1.1f);
  EXPECT_NEAR(glm::distance(tool.transform().position(), home), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace salon::test
