// Camera rigs: which rig drives the main camera, how the camera blends between rigs, and where
// each kind of body and aim puts it.

#include "platform/camera_rigs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/camera_rigs/camera_rig_system.h"
#include "engine/camera_rigs/rotation.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace salon {
namespace {

constexpr float kEps = 1e-4f;

// Rotates about world up. A positive quarter turn takes +z to +x and +x to −z, which is where the
// signs in the expected positions below come from.
glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

void expect_near(glm::vec3 actual, glm::vec3 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Angle between two rotations in degrees, whatever the quaternions' signs.
float angle_between(glm::quat a, glm::quat b) {
  // The dot product is the cosine of half the angle between the rotations. Rounding can push it
  // just above 1, where acos returns NaN, so it is capped first.
  const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}

// Each test calls start() to build a scene, changes rigs, runs frames and reads the camera's
// transform. Rig changes reach the camera only when a frame runs, so a position is read after
// run_frames(), not straight after a setter.
class CameraRigsTest : public test::EngineTest {
 protected:
  // Both stay null until start() builds the scene. The components belong to the "Main Camera"
  // object, so the fixture only borrows them.
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    if (!engine->system<engine::CameraRigSystem>()) engine->add_system<engine::CameraRigSystem>();
  }

  // A main camera with a brain (cuts unless the test says otherwise), then the test's rigs.
  void start(const std::function<void()>& build, CameraBlend blend = {0.0f, BlendCurve::Cut}) {
    // The camera and brain exist before build() adds any rigs. Tests use the pointers filled in
    // here as soon as start() returns, so the scene has to be built by then.
    start_scene([this, build, blend] {
      auto& object = create_object("Main Camera");
      camera = &object.add_component<Camera>();
      camera->is_main = true;
      brain = &object.add_component<CameraBrain>();
      brain->default_blend = blend;
      build();
    });
  }

  // Being static lets a captureless scene builder call it, as the "Next" level does. The priority
  // is set after the component is added, so of two rigs with equal priority the one made later
  // wins the tie.
  static CameraRig& rig(const std::string& name, glm::vec3 position, int priority,
                        GameObject* parent = nullptr) {
    auto& object = create_object(name, parent);
    object.transform().set_position(position);
    auto& r = object.add_component<CameraRig>();
    r.set_priority(priority);
    return r;
  }

  [[nodiscard]] glm::vec3 camera_position() const { return camera->transform().position(); }
};

TEST_F(CameraRigsTest, TheHighestPriorityLiveRigDrivesTheCameraAndItsLens) {
  CameraRig *low = nullptr, *high = nullptr, *middle = nullptr;
  start([&] {
    low = &rig("Low", {1, 0, 0}, 10);
    high = &rig("High", {2, 0, 0}, 12);
    high->field_of_view = 35.0f;
    high->near_clip = 0.3f;
    high->far_clip = 250.0f;
    middle = &rig("Middle", {3, 0, 0}, 11);
  });
  run_frames(1);
  expect_near(camera_position(), {2, 0, 0});
  EXPECT_FLOAT_EQ(camera->field_of_view, 35.0f);
  EXPECT_FLOAT_EQ(camera->near_clip, 0.3f);
  EXPECT_FLOAT_EQ(camera->far_clip, 250.0f);
  EXPECT_EQ(brain->live_rig(), Ref<CameraRig>(high));

  // 5 is below both other rigs, so the choice falls to Middle at 11 rather than to Low at 10.
  high->set_priority(5);
  run_frames(1);
  expect_near(camera_position(), {3, 0, 0});
  EXPECT_EQ(brain->live_rig(), Ref<CameraRig>(middle));

  low->set_priority(20);
  run_frames(1);
  expect_near(camera_position(), {1, 0, 0});
}

TEST_F(CameraRigsTest, ATieGoesToTheRigMostRecentlyMadeLiveOrGivenAPriority) {
  CameraRig *a = nullptr, *b = nullptr;
  start([&] {
    a = &rig("A", {1, 0, 0}, 10);
    b = &rig("B", {2, 0, 0}, 10);
  });
  run_frames(1);
  EXPECT_EQ(brain->live_rig(), Ref<CameraRig>(b)) << "made live after A at scene load";

  a->set_priority(10);  // the same value still counts as given a priority
  run_frames(1);
  EXPECT_EQ(brain->live_rig(), Ref<CameraRig>(a));

  // No frame runs between the two calls. Coming back to life is itself what moves B ahead of A in
  // the tie; the brain never has to see B disabled.
  b->set_enabled(false);
  b->set_enabled(true);
  run_frames(1);
  EXPECT_EQ(brain->live_rig(), Ref<CameraRig>(b)) << "re-enabled after A's priority";

  a->game_object().set_active(false);
  a->game_object().set_active(true);
  run_frames(1);
  EXPECT_EQ(brain->live_rig(), Ref<CameraRig>(a)) << "re-activated last";
  expect_near(camera_position(), {1, 0, 0});
}

TEST_F(CameraRigsTest, AnInactiveOrDisabledRigIsNotLive) {
  // Each case hides the rig in one way and undoes it with the same function, so the next case
  // starts with Top live again.
  struct Case {
    const char* how;
    std::function<void(CameraRig&, bool hide)> apply;
  };
  const Case cases[] = {
      {"component disabled", [](CameraRig& r, bool hide) { r.set_enabled(!hide); }},
      {"object inactive", [](CameraRig& r, bool hide) { r.game_object().set_active(!hide); }},
      {"parent inactive",
       [](CameraRig& r, bool hide) { r.transform().parent()->set_active(!hide); }},
  };
  CameraRig *fallback = nullptr, *top = nullptr;
  start([&] {
    fallback = &rig("Fallback", {1, 0, 0}, 10);
    auto& holder = create_object("Holder");
    top = &rig("Top", {9, 0, 0}, 50, &holder);
  });
  run_frames(1);
  ASSERT_EQ(brain->live_rig(), Ref<CameraRig>(top));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.apply(*top, true);
    // is_live() answers at once, before a frame runs, while the brain's choice changes only with
    // the next frame.
    EXPECT_FALSE(top->is_live());
    run_frames(1);
    EXPECT_EQ(brain->live_rig(), Ref<CameraRig>(fallback));
    expect_near(camera_position(), {1, 0, 0});
    c.apply(*top, false);
    EXPECT_TRUE(top->is_live());
    run_frames(1);
    EXPECT_EQ(brain->live_rig(), Ref<CameraRig>(top));
  }
}

TEST_F(CameraRigsTest, TheFirstChoiceOfEachLevelIsACutEvenForAKeptCamera) {
  // Two seconds is far longer than the single frame run before each check, so a blend started by
  // mistake would still be in progress and blending() would report it.
  const CameraBlend slow{2.0f, BlendCurve::Linear};
  start([&] { rig("Menu", {4, 5, 6}, 10).field_of_view = 42.0f; }, slow);
  run_frames(1);
  expect_near(camera_position(), {4, 5, 6});
  EXPECT_FLOAT_EQ(camera->field_of_view, 42.0f);
  EXPECT_FALSE(brain->blending());

  // The camera outlives the load; the next level's rig stands elsewhere.
  dont_destroy_on_load(camera->game_object());
  // The new scene is appended, which is why its index is count() - 1 in the load request.
  engine->scene_list().add("Next", [] { rig("Table", {-7, 1, 0}, 10); });
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(1);  // the load happens at the end of this frame
  run_frames(1);
  // A blend from the kept camera would still be close to {4, 5, 6} after one frame, so standing
  // exactly at Table shows that the brain forgot the previous level's rig.
  expect_near(camera_position(), {-7, 1, 0});
  EXPECT_FALSE(brain->blending());
}

TEST_F(CameraRigsTest, ABlendReachesTheNewRigAtItsDurationAndIsBetweenThemHalfway) {
  CameraRig *from = nullptr, *to = nullptr;
  start(
      [&] {
        from = &rig("From", {0, 0, 0}, 11);
        from->field_of_view = 40.0f;
        to = &rig("To", {10, 0, 0}, 10);
        to->transform().set_rotation(yaw(90));
        to->field_of_view = 60.0f;
      },
      {1.0f, BlendCurve::Linear});
  run_frames(1);
  expect_near(camera_position(), {0, 0, 0});

  to->set_priority(12);
  run_frames(1);  // the change is seen here; the blend starts from what the camera shows
  EXPECT_TRUE(brain->blending());
  expect_near(camera_position(), {0, 0, 0});

  // Frames last 1/60 s, so 30 of them make p = 0.5: x goes from 0 to 5 and the field of view from
  // 40 to 50. The frame that noticed the change added no progress, so it is not counted.
  run_frames(30);  // half a second
  expect_near(camera_position(), {5, 0, 0}, 1e-3f);
  EXPECT_NEAR(camera->field_of_view, 50.0f, 1e-3f);
  // acos is very steep near 1: a dot product one float step below 1 already reads as about 0.04
  // degrees, hence the wide tolerance.
  EXPECT_NEAR(angle_between(camera->transform().rotation(), yaw(45)), 0.0f, 0.05f);
  EXPECT_TRUE(brain->blending());

  run_frames(30);  // the full second
  expect_near(camera_position(), {10, 0, 0});
  EXPECT_FLOAT_EQ(camera->field_of_view, 60.0f);
  EXPECT_NEAR(angle_between(camera->transform().rotation(), yaw(90)), 0.0f, 0.05f);
  EXPECT_FALSE(brain->blending());
}

TEST_F(CameraRigsTest, EaseInOutIsSlowAtTheEndsAndExactAtHalfTime) {
  CameraRig* to = nullptr;
  start(
      [&] {
        rig("From", {0, 0, 0}, 11);
        to = &rig("To", {12, 0, 0}, 10);
      },
      {1.0f, BlendCurve::EaseInOut});
  run_frames(1);
  to->set_priority(12);
  run_frames(1);
  run_frames(6);  // p = 0.1: smoothstep gives 0.028
  // Smoothstep is 3p² − 2p³, here 0.03 − 0.002 = 0.028, which puts x at 0.336. A linear blend
  // would already be at 1.2, so this early sample tells the curves apart; the one at half time
  // cannot.
  EXPECT_NEAR(camera_position().x, 12.0f * 0.028f, 1e-3f);
  run_frames(24);  // p = 0.5
  EXPECT_NEAR(camera_position().x, 6.0f, 1e-3f);
}

TEST_F(CameraRigsTest, AChangeMidBlendStartsFromTheBlendedState) {
  CameraRig *b = nullptr, *c = nullptr;
  start(
      [&] {
        rig("A", {0, 0, 0}, 11);
        b = &rig("B", {10, 0, 0}, 10);
        c = &rig("C", {0, 10, 0}, 10);
      },
      {1.0f, BlendCurve::Linear});
  run_frames(1);
  b->set_priority(12);
  // One frame to notice the change plus 30 of progress.
  run_frames(31);  // halfway from A to B
  const glm::vec3 midway = camera_position();
  ASSERT_NEAR(midway.x, 5.0f, 1e-3f);

  c->set_priority(13);
  run_frames(1);
  expect_near(camera_position(), midway);  // no jump back to A or on to B
  run_frames(1);
  // From about {5, 0, 0} to {0, 10, 0} is roughly 11.18 units, so a one-second linear blend moves
  // about 0.186 per frame. This also shows that the new blend gets its full duration, not what was
  // left of the old one.
  const float one_frame_of_blend = glm::distance(midway, glm::vec3(0, 10, 0)) / 60.0f;
  EXPECT_NEAR(glm::distance(camera_position(), midway), one_frame_of_blend, 1e-3f);

  // With the frame just run this makes 30, so the camera is near {2.5, 5, 0}.
  run_frames(29);  // halfway from the blended state to C
  expect_near(camera_position(), (midway + glm::vec3(0, 10, 0)) * 0.5f, 1e-3f);
  run_frames(30);
  expect_near(camera_position(), {0, 10, 0});
}

TEST_F(CameraRigsTest, BlendOverridesPickTheMostSpecificEntry) {
  // The lookup needs only the brain's settings, so a standalone component does and no scene is
  // started.
  CameraBrain settings;
  settings.default_blend = {9.0f, BlendCurve::EaseInOut};
  // The catch-all entry comes first on purpose: taking the first match in list order would give 4
  // seconds for every pair. List order decides only between entries with the same two names.
  settings.blend_overrides = {
      {"*", "*", {4.0f, BlendCurve::Linear}},    {"A", "*", {3.0f, BlendCurve::Linear}},
      {"*", "B", {2.0f, BlendCurve::Linear}},    {"A", "B", {0.5f, BlendCurve::Linear}},
      {"A", "B", {7.0f, BlendCurve::EaseInOut}},  // shadowed by the first A → B
  };
  struct Case {
    const char* from;
    const char* to;
    float duration;
  };
  const Case cases[] = {
      {"A", "B", 0.5f}, {"C", "B", 2.0f}, {"A", "C", 3.0f}, {"C", "D", 4.0f}, {"", "B", 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_FLOAT_EQ(settings.blend_between(c.from, c.to).duration, c.duration);
  }
  // Removes the catch-all. The entries left name A or B, so C to D matches none of them.
  settings.blend_overrides.erase(settings.blend_overrides.begin());
  EXPECT_FLOAT_EQ(settings.blend_between("C", "D").duration, 9.0f) << "no entry: the default";
}

TEST_F(CameraRigsTest, AZeroDurationOverrideCutsWhileOtherChangesBlend) {
  CameraRig *menu = nullptr, *table = nullptr;
  start(
      [&] {
        menu = &rig("Menu", {0, 0, 0}, 11);
        table = &rig("Table", {10, 0, 0}, 10);
      },
      {1.0f, BlendCurve::Linear});
  // Set after start() because the brain does not exist before it. Entries match on the names of
  // the rigs' objects. The curve is Linear, so it is the zero duration alone that makes this a
  // cut.
  brain->blend_overrides = {{"Menu", "Table", {0.0f, BlendCurve::Linear}}};
  run_frames(1);
  table->set_priority(12);
  run_frames(1);
  expect_near(camera_position(), {10, 0, 0});
  EXPECT_FALSE(brain->blending());

  menu->set_priority(13);  // Table → Menu has no override: the default blend
  run_frames(1);
  EXPECT_TRUE(brain->blending());
  run_frames(30);
  expect_near(camera_position(), {5, 0, 0}, 1e-3f);
}

TEST_F(CameraRigsTest, AFollowBodySitsAtTheTargetPlusTheOffsetInTheTargetsAxes) {
  CameraRig* follower = nullptr;
  GameObject* dog = nullptr;
  start([&] {
    dog = &create_object("Dog");
    dog->transform().set_position({1, 2, 3});
    dog->transform().set_rotation(yaw(90));  // its +z points along world +x
    follower = &rig("Follower", {50, 50, 50}, 10);
    follower->follow = dog;
    follower->set_follow_body({.follow_offset = {0, 1, -5}});
  });
  ASSERT_NE(follower->follow_body(), nullptr);
  EXPECT_EQ(follower->track_body(), nullptr);
  run_frames(1);
  // Turned by 90 degrees, the offset {0, 1, -5} becomes {-5, 1, 0}; added to {1, 2, 3} that gives
  // {-4, 3, 3}.
  expect_near(camera_position(), {-4, 3, 3});

  dog->transform().set_position({0, 0, 0});
  follower->follow_body()->follow_offset = {2, 0, 0};  // its +x points along world −z
  run_frames(1);
  expect_near(camera_position(), {0, 0, -2});

  // The rig's own transform still holds {50, 50, 50}, because the body places the camera without
  // moving the rig. That is the position left to fall back on once the target is gone.
  destroy(*dog);
  run_frames(2);
  SCOPED_TRACE("without a target: the rig's own position");
  expect_near(camera_position(), {50, 50, 50});
}

TEST_F(CameraRigsTest, ALookAtAimTurnsTheCameraTowardsItsTarget) {
  CameraRig* aimed = nullptr;
  GameObject* target = nullptr;
  start([&] {
    target = &create_object("Target");
    target->transform().set_position({3, 4, 5});
    aimed = &rig("Aimed", {0, 0, 0}, 10);
    // Facing away from the first target makes the rig's own rotation easy to tell from an aimed
    // one, both here and after look_at is cleared.
    aimed->transform().set_rotation(yaw(180));
    aimed->look_at = target;
  });
  // The last two targets are straight below and straight above. There the view direction is
  // parallel to world up, so a cross product of the two is zero and cannot supply the right
  // vector; the aim must still give a level, unit rotation.
  const glm::vec3 targets[] = {{3, 4, 5}, {-2, 0, 0}, {0, 0, -1}, {0, -5, 0}, {0, 7, 0}};
  for (glm::vec3 where : targets) {
    SCOPED_TRACE(testing::Message() << where.x << ", " << where.y << ", " << where.z);
    target->transform().set_position(where);
    run_frames(1);
    const Transform& t = camera->transform();
    expect_near(t.forward(), glm::normalize(where));
    EXPECT_NEAR(t.right().y, 0.0f, kEps) << "the horizon stays level";
    EXPECT_NEAR(glm::length(t.rotation()), 1.0f, kEps);
    // A level right vector also fits a camera hanging upside down, so the up vector is checked too
    // wherever the target is at the camera's height.
    if (std::abs(where.y) < 1e-3f) {
      EXPECT_GT(t.up().y, 0.99f);
    }
  }

  aimed->look_at = nullptr;
  run_frames(1);
  EXPECT_NEAR(angle_between(camera->transform().rotation(), yaw(180)), 0.0f, 0.05f)
      << "no aim: the rig's own rotation";
}

TEST_F(CameraRigsTest, ATrackBodyRidesItsPathByDistanceInTheParentsSpace) {
  CameraRig* dolly = nullptr;
  GameObject* platform = nullptr;
  start([&] {
    platform = &create_object("Platform");
    platform->transform().set_position({100, 0, 0});
    dolly = &rig("Dolly", {0, 0, 0}, 10, platform);
    dolly->set_track_body({.path = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, .path_position = 0});
  });
  ASSERT_NE(dolly->track_body(), nullptr);
  EXPECT_EQ(dolly->follow_body(), nullptr);
  struct Case {
    float position;
    glm::vec3 expected;  // in the platform's space
  };
  // Positions are lengths along the path, not point indices. The path is 20 long: 15 uses up the
  // first leg of 10 and goes 5 into the second, giving {10, 0, 5}. 25 and -3 lie outside and clamp
  // to the ends.
  const Case cases[] = {
      {0.0f, {0, 0, 0}},   {4.0f, {4, 0, 0}},    {10.0f, {10, 0, 0}},
      {15.0f, {10, 0, 5}}, {25.0f, {10, 0, 10}}, {-3.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    dolly->track_body()->path_position = c.position;
    run_frames(1);
    expect_near(camera_position(), c.expected + glm::vec3(100, 0, 0));
  }

  // The local point {4, 0, 0} turns to {0, 0, -4} before the platform's position is added.
  platform->transform().set_rotation(yaw(90));
  dolly->track_body()->path_position = 4.0f;
  run_frames(1);
  SCOPED_TRACE("the track turns with its platform");
  expect_near(camera_position(), {100, 0, -4});
}

TEST_F(CameraRigsTest, ATrackWithoutPointsWarnsOnceAndKeepsTheRigsPosition) {
  test::LogCapture log;
  start([&] { rig("Dolly", {1, 2, 3}, 10).set_track_body({}); });
  // Several frames run so that a warning repeated each frame would push the count above one.
  run_frames(3);
  expect_near(camera_position(), {1, 2, 3});
  EXPECT_EQ(log.problems(), 1u);
}

TEST_F(CameraRigsTest, ACopiedRigFollowsTheCopyOfATargetInsideTheCopiedSubtree) {
  GameObject* outside = nullptr;
  GameObject* original = nullptr;
  start([&] {
    outside = &create_object("Outside");
    original = &create_object("Template");
    auto& inner = create_object("Inner", original);
    auto& r = original->add_component<CameraRig>();
    // Inner is inside the copied subtree and Outside is not. The copy must therefore point follow
    // at its own child but keep sharing look_at with the original.
    r.follow = inner;
    r.look_at = outside;
    r.set_follow_body({});
  });
  run_frames(1);
  GameObject& copy = instantiate(*original);
  auto* copied = copy.get_component<CameraRig>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->follow.get(), &copy.transform().child(0));
  EXPECT_EQ(copied->look_at.get(), outside);
  ASSERT_NE(copied->follow_body(), nullptr);
}

TEST_F(CameraRigsTest, ABrainWithoutACameraWarnsOnceAndDrivesNothing) {
  test::LogCapture log;
  GameObject* holder = nullptr;
  start([&] {
    holder = &create_object("Brain Only");
    holder->add_component<CameraBrain>();
    rig("Rig", {5, 0, 0}, 10);
  });
  run_frames(3);
  // The rig stands at x = 5, so a brain that moved its own object in place of a camera would show
  // up here.
  expect_near(holder->transform().position(), {0, 0, 0});
  EXPECT_EQ(log.problems(), 1u);
  SCOPED_TRACE("the real brain is unaffected");
  expect_near(camera_position(), {5, 0, 0});
}

TEST(RigSlerp, ClampsTakesTheShortArcAndStaysUnit) {
  const glm::quat a = yaw(0);
  const glm::quat b = yaw(90);
  struct Case {
    const char* what;
    glm::quat q0, q1;
    float t;
    glm::quat expected;
  };
  // −b is the same rotation as b, but its dot product with a is negative; without flipping a sign
  // the midpoint would be yaw 225, not 45. From -170 to 170 the short way is 20 degrees through
  // 180, not 340 through 0. The nearly equal pair covers the case where dividing by the sine of a
  // tiny angle loses precision.
  const Case cases[] = {
      {"start", a, b, 0.0f, a},
      {"end", a, b, 1.0f, b},
      {"halfway", a, b, 0.5f, yaw(45)},
      {"t below 0 clamps", a, b, -1.0f, a},
      {"t above 1 clamps", a, b, 2.0f, b},
      {"negated end takes the short arc", a, -b, 0.5f, yaw(45)},
      {"wide arc", yaw(-170), yaw(170), 0.5f, yaw(180)},
      {"nearly equal", a, yaw(0.5f), 0.5f, yaw(0.25f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::quat q = math::slerp(c.q0, c.q1, c.t);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_NEAR(angle_between(q, c.expected), 0.0f, 0.02f);
  }
}

}  // namespace
}  // namespace salon
