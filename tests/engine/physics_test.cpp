// Colliders, ray casts and contact hooks as the tools and the pet rely on them.

#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics_system.h"
#include "platform/rendering.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace salon {
namespace {

// Writes down every contact hook its object receives.
class ContactLog : public ComponentOf<ContactLog> {
 public:
  std::vector<std::string> triggers;
  std::vector<std::string> collisions;
  std::function<void(Collider&)> on_trigger;
  void OnTriggerEnter(Collider& other) override {
    triggers.push_back(other.game_object().name());
    if (on_trigger) on_trigger(other);
  }
  void OnCollisionEnter(Collider& other) override {
    collisions.push_back(other.game_object().name());
  }
};

// One quad in the z = 0 plane, front side towards -z (corners clockwise seen from there).
std::shared_ptr<Mesh> quad(float half, glm::vec3 offset = glm::vec3(0.0f)) {
  auto mesh = std::make_shared<Mesh>();
  mesh->set_positions({offset + glm::vec3(-half, -half, 0), offset + glm::vec3(-half, half, 0),
                       offset + glm::vec3(half, half, 0), offset + glm::vec3(half, -half, 0)});
  mesh->set_indices({0, 1, 2, 0, 2, 3});
  return mesh;
}

class PhysicsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([] {});
  }

  template <class C>
  C& collider(const std::string& name, glm::vec3 position, int layer = 0) {
    GameObject& o = create_object(name);
    o.transform().set_position(position);
    o.set_layer(layer);
    return o.add_component<C>();
  }
  BoxCollider& box(const std::string& name, glm::vec3 position, int layer = 0) {
    return collider<BoxCollider>(name, position, layer);
  }
  static std::string hit_name(const std::optional<RaycastHit>& hit) {
    return hit ? hit->object->name() : std::string("none");
  }
  static Ray along_z(float x = 0.0f, float y = 0.0f) { return Ray{{x, y, -10.0f}, {0, 0, 1}}; }
};

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitOnTheMaskWithinReach) {
  box("Far", {0, 0, 4});
  box("Near", {0, 0, 1}, 5);
  box("Ignored", {0, 0, -2}, kIgnoreRaycastLayer);

  auto hit = physics::raycast(along_z(), 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Near");
  EXPECT_NEAR(hit->distance, 10.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 0.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(hit->collider.get(), hit->object->get_component<Collider>());

  EXPECT_EQ(hit_name(physics::raycast(along_z(), 100.0f, kDefaultRaycastLayers & ~(1u << 5))),
            "Far");
  EXPECT_EQ(hit_name(physics::raycast(along_z(), 100.0f, 1u << kIgnoreRaycastLayer)), "Ignored");
  EXPECT_EQ(hit_name(physics::raycast(along_z(), 10.4f)), "none") << "Near is beyond the reach";
  EXPECT_EQ(hit_name(physics::raycast(along_z(3.0f), 100.0f)), "none");
}

TEST_F(PhysicsTest, CastsFollowEnabledActiveTriggerScaleAndMovesAtOnce) {
  BoxCollider& near = box("Near", {0, 0, 0});
  box("Back", {0, 0, 5});
  auto first = [&] { return hit_name(physics::raycast(along_z(), 100.0f)); };
  ASSERT_EQ(first(), "Near");

  near.is_trigger = true;
  EXPECT_EQ(first(), "Near") << "casts hit triggers";
  near.set_enabled(false);
  EXPECT_EQ(first(), "Back") << "a disabled collider leaves casts at once";
  near.set_enabled(true);
  EXPECT_EQ(first(), "Near");
  near.game_object().set_active(false);
  EXPECT_EQ(first(), "Back") << "an inactive object leaves casts at once";
  near.game_object().set_active(true);
  near.transform().set_local_scale({1, 0, 1});
  EXPECT_EQ(first(), "Back") << "a zero axis leaves the collider out";
  near.transform().set_local_scale({1, 1e-7f, 1});
  EXPECT_EQ(first(), "Back");
  near.transform().set_local_scale({4, 4, 4});
  auto hit = physics::raycast(along_z(1.5f), 100.0f);
  ASSERT_TRUE(hit) << "scaled up, the box reaches x = 1.5";
  EXPECT_EQ(hit->object->name(), "Near");
  EXPECT_NEAR(hit->point.z, -2.0f, 1e-3f);
  near.transform().set_position({0, 10, 0});
  EXPECT_EQ(first(), "Back") << "a moved collider is synced before the query";
}

// The physics world looks again only at colliders whose objects said something changed: each
// kind of change, made after the collider was synced and left alone, must reach the next cast.
TEST_F(PhysicsTest, EveryKindOfChangeAfterASyncReachesTheNextCast) {
  struct Row {
    const char* change;
    // Root > Holder > Target, a unit box at the row's origin, with "Back" behind it.
    std::function<void(GameObject& root, GameObject& holder, GameObject& target)> apply;
    float x;               // where the ray along z passes, from the row's origin
    const char* expected;  // the first solid it meets
  };
  const Row rows[] = {
      {"own move",
       [](auto&, auto&, GameObject& t) {
         t.transform().set_position(t.transform().position() + glm::vec3(0, 10, 0));
       },
       0.0f, "Back"},
      {"parent move",
       [](auto&, GameObject& h, auto&) {
         h.transform().set_local_position({0, 10, 0});
       },
       0.0f, "Back"},
      {"grandparent move",
       [](GameObject& r, auto&, auto&) {
         r.transform().set_position(r.transform().position() + glm::vec3(0, 10, 0));
       },
       0.0f, "Back"},
      {"grandparent turn",
       [](GameObject& r, auto&, auto&) {
         r.transform().set_local_euler_angles({0, 90, 0});
       },
       0.0f, "Back"},
      {"own growth",
       [](auto&, auto&, GameObject& t) { t.transform().set_local_scale(glm::vec3(4.0f)); }, 1.5f,
       "Target"},
      {"parent growth",
       [](auto&, GameObject& h, auto&) { h.transform().set_local_scale(glm::vec3(4.0f)); }, 1.5f,
       "Target"},
      {"moved twice, read between",
       [](auto&, auto&, GameObject& t) {
         t.transform().set_local_position({0, 3, 0});
         EXPECT_EQ(
             t.transform().local_to_world()[3].y - t.transform().parent()->transform().position().y,
             3.0f);
         t.transform().set_local_position({0, 10, 0});
       },
       0.0f, "Back"},
      {"new parent",
       [](GameObject& r, auto&, GameObject& t) {
         GameObject& away = create_object("Away");
         away.transform().set_position(r.transform().position() + glm::vec3(0, 10, 0));
         t.transform().set_parent(&away, false);
       },
       0.0f, "Back"},
      {"layer", [](auto&, auto&, GameObject& t) { t.set_layer(5); }, 0.0f, "Back"},
      {"trigger flag",
       [](auto&, auto&, GameObject& t) { t.get_component<Collider>()->is_trigger = true; }, 0.0f,
       "Back"},
  };
  auto& physics = *engine->system<engine::PhysicsSystem>();
  std::vector<engine::PathHit> hits;
  float row_y = 0.0f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    row_y += 50.0f;
    GameObject& root = create_object("Root");
    root.transform().set_position({0, row_y, 0});
    GameObject& holder = create_object("Holder", &root);
    holder.transform().set_local_position({0, 0, -3});  // so a turn of the root moves the box
    GameObject& target = create_object("Target", &holder);
    target.add_component<BoxCollider>();
    box("Back", {0, row_y, 5});
    // Solids only, outside layer 5: what the table's changes can take a box out of.
    auto first_solid = [&](float x) {
      physics.sync();
      physics.cast_path({x, row_y, -10}, {x, row_y, 20}, kDefaultRaycastLayers & ~(1u << 5), false,
                        hits);
      return hits.empty() ? std::string("none") : hits.back().object->name();
    };
    run_frames(2);
    ASSERT_EQ(first_solid(0.0f), "Target");
    ASSERT_EQ(first_solid(1.5f), "none");
    run_frames(1);  // synced, and nothing changed since
    row.apply(root, holder, target);
    EXPECT_EQ(first_solid(row.x), row.expected);
  }
}

TEST_F(PhysicsTest, ABodyAddedToAStaticColliderMakesItMeetStaticTriggers) {
  auto& zone = collider<SphereCollider>("Zone", {0, 0, 0});
  zone.is_trigger = true;
  auto& zone_log = zone.game_object().add_component<ContactLog>();
  auto& tool = collider<SphereCollider>("Tool", {0.3f, 0, 0});
  run_frames(3);
  EXPECT_TRUE(zone_log.triggers.empty()) << "two static colliders never meet";
  tool.game_object().add_component<RigidBody>();
  run_frames(3);
  EXPECT_EQ(zone_log.triggers, std::vector<std::string>{"Tool"});
}

// A coat of bubbles growing at once: a bounded number of static resizes a frame, every one of
// them done within a few frames, and nothing else held up behind them.
TEST_F(PhysicsTest, StaticResizesPastTheFramesBudgetWaitTheirTurnAndOthersGoAtOnce) {
  constexpr int kBudget = engine::PhysicsSystem::kRescalesPerFrame;
  const int count = 2 * kBudget + 10;
  std::vector<SphereCollider*> coat;
  for (int i = 0; i < count; ++i) {
    auto& bubble = collider<SphereCollider>("Bubble", {3.0f * static_cast<float>(i), 0, 0});
    bubble.radius = 0.5f;
    bubble.is_trigger = true;
    coat.push_back(&bubble);
  }
  auto& mover = box("Mover", {0, 20, 0});
  auto& vanishing = box("Vanishing", {0, 50, 0});
  run_frames(2);
  // A ray 1 off a bubble's centre meets it once it has grown to radius 1.5.
  auto grown = [&] {
    int n = 0;
    for (int i = 0; i < count; ++i) {
      auto hit = physics::raycast(along_z(3.0f * static_cast<float>(i) + 1.0f), 100.0f);
      if (hit && hit->collider.get() == coat[static_cast<std::size_t>(i)]) ++n;
    }
    return n;
  };
  ASSERT_EQ(grown(), 0);
  for (SphereCollider* bubble : coat) bubble->transform().set_local_scale(glm::vec3(3.0f));

  // Behind the waiting resizes: a move, a collider joining, one shrinking to nothing.
  mover.transform().set_position({0, 30, 0});
  EXPECT_EQ(hit_name(physics::raycast(Ray{{0, 30, -10}, {0, 0, 1}}, 100.0f)), "Mover");
  box("Joined", {0, 40, 0});
  EXPECT_EQ(hit_name(physics::raycast(Ray{{0, 40, -10}, {0, 0, 1}}, 100.0f)), "Joined");
  vanishing.transform().set_local_scale(glm::vec3(0.0f));
  EXPECT_EQ(hit_name(physics::raycast(Ray{{0, 50, -10}, {0, 0, 1}}, 100.0f)), "none");
  const int sized = count;

  int before = grown();
  EXPECT_LE(before, kBudget);
  int frames = 0;
  while (before < sized && frames < 10) {
    run_frames(1);
    ++frames;
    const int now_grown = grown();
    EXPECT_GT(now_grown, before) << "frame " << frames << ": the waiting ones move on";
    EXPECT_LE(now_grown - before, kBudget) << "frame " << frames;
    before = now_grown;
  }
  EXPECT_EQ(before, sized) << "every resize reaches the physics world";
  EXPECT_LE(frames, (sized + kBudget - 1) / kBudget);
}

// Casts leave out spheres they cannot meet before asking Bullet: through a dense, scaled and
// offset field of them, the nearest hit and the triggers passed must be those the geometry says.
TEST_F(PhysicsTest, CastsThroughADenseFieldOfSpheresMeetExactlyTheOnesOnTheirWay) {
  struct Ball {
    glm::vec3 centre;
    float radius;
  };
  std::vector<Ball> balls;
  std::uint32_t state = 12345u;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 300; ++i) {
    const glm::vec3 at{next() * 2 - 1, next() * 2 - 1, next() * 2 - 1};
    const float scale = 0.5f + next();
    auto& s = collider<SphereCollider>("Ball" + std::to_string(i), at);
    s.radius = 0.04f;
    s.center = {0.01f, 0, 0};
    s.is_trigger = i % 2 == 0;
    s.transform().set_local_scale(glm::vec3(scale));
    s.transform().set_rotation(glm::angleAxis(next() * 6.0f, glm::normalize(glm::vec3(1, 2, 3))));
    balls.push_back(
        {at + s.transform().rotation() * glm::vec3(0.01f * scale, 0, 0), 0.04f * scale});
  }
  run_frames(2);
  int hits = 0, passes = 0;
  for (int k = 0; k < 200; ++k) {
    const glm::vec3 from{next() * 3 - 1.5f, next() * 3 - 1.5f, -2.0f};
    const glm::vec3 to{next() * 2 - 1, next() * 2 - 1, 2.0f};
    const glm::vec3 dir = glm::normalize(to - from);
    const float span = glm::length(to - from);
    // Along the ray: where each ball is entered, and whether the ray is clearly in or out of it.
    float nearest = 1e9f;
    int nearest_ball = -1;
    bool unclear = false;
    std::vector<int> crossed;
    for (std::size_t i = 0; i < balls.size(); ++i) {
      const glm::vec3 m = from - balls[i].centre;
      const float b = glm::dot(m, dir);
      const float miss = glm::length(m - b * dir);  // closest approach of the line
      const float r = balls[i].radius;
      if (std::abs(miss - r) < 0.1f * r) unclear = true;
      if (miss >= r || -b > span) continue;
      const float entry = -b - std::sqrt(r * r - miss * miss);
      if (entry < 0.0f) continue;
      crossed.push_back(static_cast<int>(i));
      if (entry < nearest) {
        nearest = entry;
        nearest_ball = static_cast<int>(i);
      }
    }
    if (unclear) continue;
    const auto hit = physics::raycast(Ray{from, dir}, span);
    if (nearest_ball < 0) {
      EXPECT_FALSE(hit) << "ray " << k << " met " << hit_name(hit);
      continue;
    }
    ++hits;
    ASSERT_TRUE(hit) << "ray " << k;
    EXPECT_EQ(hit->object->name(), "Ball" + std::to_string(nearest_ball)) << "ray " << k;
    EXPECT_NEAR(hit->distance, nearest, 2e-3f) << "ray " << k;

    // The path cast reports every trigger it crosses up to the first solid, nearest first.
    std::vector<engine::PathHit> path;
    engine::PhysicsSystem::current().cast_path(from, to, ~0u, true, path);
    std::vector<std::string> expected;
    std::sort(crossed.begin(), crossed.end(), [&](int a, int b) {
      auto entry = [&](int i) { return glm::dot(balls[i].centre - from, dir); };
      return entry(a) < entry(b);
    });
    for (int i : crossed) {
      expected.push_back("Ball" + std::to_string(i));
      if (i % 2 == 1) break;  // a solid stops the path
    }
    std::vector<std::string> got;
    for (const auto& h : path) got.push_back(h.object->name());
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "path " << k;
    passes += static_cast<int>(got.size());
  }
  EXPECT_GT(hits, 40) << "too few rays met a ball for the check to mean much";
  EXPECT_GT(passes, hits);
}

TEST_F(PhysicsTest, ARayStartingInsideASolidMissesItAndSphereNormalsAreExact) {
  collider<SphereCollider>("Ball", {0, 0, 0}).radius = 1.0f;
  box("Wall", {0, 0, 5});
  EXPECT_EQ(hit_name(physics::raycast(Ray{{0, 0, 0.2f}, {0, 0, 1}}, 100.0f)), "Wall");

  auto hit = physics::raycast(Ray{{0.6f, 0, -5}, {0, 0, 1}}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Ball");
  const glm::vec3 expected = glm::normalize(hit->point);
  EXPECT_NEAR(glm::length(hit->point), 1.0f, 2e-3f);
  EXPECT_NEAR(glm::dot(hit->normal, expected), 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, BoxCentreAndCapsuleShapesFollowTheirFields) {
  BoxCollider& offset = box("Offset", {0, 0, 0});
  offset.center = {0, 2, 0};
  offset.size = {1, 1, 0.2f};
  offset.transform().set_local_scale({1, 2, 1});
  EXPECT_EQ(hit_name(physics::raycast(along_z(0, 0), 100.0f)), "none");
  auto hit = physics::raycast(along_z(0, 4), 100.0f);
  ASSERT_TRUE(hit) << "the centre scales with the object";
  EXPECT_NEAR(hit->point.z, -0.1f, 1e-3f);

  auto& capsule = collider<CapsuleCollider>("Capsule", {10, 0, 0});
  capsule.direction = 0;  // along x: 2 long, radius 0.5
  EXPECT_EQ(hit_name(physics::raycast(along_z(10.9f, 0), 100.0f)), "Capsule");
  EXPECT_EQ(hit_name(physics::raycast(along_z(10.0f, 0.6f), 100.0f)), "none");
  // Stretched along its axis it grows longer; across it, fatter (by the larger cross axis).
  capsule.transform().set_local_scale({2, 1, 1});
  EXPECT_EQ(hit_name(physics::raycast(along_z(11.8f, 0), 100.0f)), "Capsule");
  EXPECT_EQ(hit_name(physics::raycast(along_z(12.2f, 0), 100.0f)), "none");
  capsule.transform().set_local_scale({1, 1, 2});
  EXPECT_EQ(hit_name(physics::raycast(along_z(10.0f, 0.9f), 100.0f)), "Capsule");
  EXPECT_EQ(hit_name(physics::raycast(along_z(11.2f, 0), 100.0f)), "none") << "ends stay put";
}

TEST_F(PhysicsTest, TriangleMeshesAreHitOnTheirFrontFacesAndRebuildWhenTheMeshIsSet) {
  auto& mesh = collider<MeshCollider>("Sheet", {0, 0, 0});
  mesh.set_shared_mesh(quad(1.0f));

  auto front = physics::raycast(Ray{{0.2f, 0.1f, -3}, {0, 0, 1}}, 10.0f);
  ASSERT_TRUE(front);
  EXPECT_EQ(front->object->name(), "Sheet");
  EXPECT_NEAR(front->distance, 3.0f, 1e-4f);
  EXPECT_NEAR(front->normal.z, -1.0f, 1e-5f) << "the face normal, cross(b - a, c - a)";
  EXPECT_FALSE(physics::raycast(Ray{{0.2f, 0.1f, 3}, {0, 0, -1}}, 10.0f)) << "back face";

  // The same triangles moved (a pose baked again): the tree is refitted in place.
  mesh.set_shared_mesh(quad(1.0f, {5, 0, 0}));
  EXPECT_FALSE(physics::raycast(Ray{{0.2f, 0.1f, -3}, {0, 0, 1}}, 10.0f)) << "refitted at once";
  EXPECT_TRUE(physics::raycast(Ray{{5.2f, 0.1f, -3}, {0, 0, 1}}, 10.0f));
  EXPECT_TRUE(physics::raycast(Ray{{5.9f, 0.9f, -3}, {0, 0, 1}}, 10.0f)) << "to its far corner";
  // Other triangles over the same vertices: built anew.
  auto flipped = quad(1.0f, {5, 0, 0});
  flipped->set_indices({0, 2, 1, 0, 3, 2});
  mesh.set_shared_mesh(flipped);
  EXPECT_FALSE(physics::raycast(Ray{{5.2f, 0.1f, -3}, {0, 0, 1}}, 10.0f)) << "now its back face";
  EXPECT_TRUE(physics::raycast(Ray{{5.2f, 0.1f, 3}, {0, 0, -1}}, 10.0f));
  mesh.set_shared_mesh(quad(1.0f, {5, 0, 0}));
  EXPECT_TRUE(physics::raycast(Ray{{5.2f, 0.1f, -3}, {0, 0, 1}}, 10.0f));

  // Scaled alone (the pet squashed in a bounce): the same tree at the new scale.
  mesh.transform().set_local_scale({2, 2, 2});
  EXPECT_TRUE(physics::raycast(Ray{{10.5f, 0.1f, -3}, {0, 0, 1}}, 10.0f)) << "scaled vertices";
  EXPECT_FALSE(physics::raycast(Ray{{5.2f, 0.1f, -3}, {0, 0, 1}}, 10.0f)) << "not where it was";
  // A slope z = x, stretched along x to z = x / 2: the face normal follows the stretch.
  auto slope = std::make_shared<Mesh>();
  slope->set_positions({{-1, -1, -1}, {-1, 1, -1}, {1, 1, 1}, {1, -1, 1}});
  slope->set_indices({0, 1, 2, 0, 2, 3});
  mesh.transform().set_local_scale({2, 1, 1});
  mesh.set_shared_mesh(slope);
  auto slanted = physics::raycast(Ray{{1.0f, 0.0f, -5}, {0, 0, 1}}, 10.0f);
  ASSERT_TRUE(slanted);
  EXPECT_NEAR(slanted->point.z, 0.5f, 1e-3f);
  const glm::vec3 expected = glm::normalize(glm::vec3(0.5f, 0, -1));
  EXPECT_NEAR(glm::dot(slanted->normal, expected), 1.0f, 1e-4f);
  mesh.set_shared_mesh(nullptr);
  EXPECT_FALSE(physics::raycast(Ray{{10.5f, 0.1f, -3}, {0, 0, 1}}, 10.0f));

  // Triangles naming a vertex past the end are left out; with none left, so is the collider.
  auto broken = quad(1.0f);
  broken->set_indices({0, 1, 4, 0, 2, 3});
  mesh.transform().set_local_scale({1, 1, 1});
  mesh.set_shared_mesh(broken);
  EXPECT_FALSE(physics::raycast(Ray{{-0.6f, 0.1f, -3}, {0, 0, 1}}, 10.0f)) << "0, 1, 4 left out";
  EXPECT_TRUE(physics::raycast(Ray{{0.6f, -0.1f, -3}, {0, 0, 1}}, 10.0f)) << "0, 2, 3 kept";
  test::LogCapture log;
  auto past_the_end = quad(1.0f);
  past_the_end->set_indices({0, 1, 4});
  mesh.set_shared_mesh(past_the_end);
  EXPECT_FALSE(physics::raycast(Ray{{0.0f, 0.5f, -3}, {0, 0, 1}}, 10.0f));
  EXPECT_EQ(log.problems(), 1u) << "its mesh names no vertices";
}

class ContactTest : public PhysicsTest {
 protected:
  // A kinematic tool and a static trigger two units apart along x.
  void SetUp() override {
    PhysicsTest::SetUp();
    tool = &collider<SphereCollider>("Tool", {-3, 0, 0});
    tool->radius = 0.25f;
    tool->game_object().add_component<RigidBody>();
    tool_log = &tool->game_object().add_component<ContactLog>();
    fur = &box("Fur", {0, 0, 0});
    fur->is_trigger = true;
    fur_log = &fur->game_object().add_component<ContactLog>();
    run_frames(3);
  }
  void move_tool(float x) {
    tool->transform().set_position({x, 0, 0});
    run_frames(3);
  }

  SphereCollider* tool = nullptr;
  ContactLog* tool_log = nullptr;
  BoxCollider* fur = nullptr;
  ContactLog* fur_log = nullptr;
};

TEST_F(ContactTest, AKinematicToolEntersAStaticTriggerOnceAndAgainAfterLeaving) {
  EXPECT_TRUE(tool_log->triggers.empty());
  move_tool(0.2f);
  EXPECT_EQ(tool_log->triggers, std::vector<std::string>{"Fur"});
  EXPECT_EQ(fur_log->triggers, std::vector<std::string>{"Tool"});
  move_tool(0.0f);
  EXPECT_EQ(fur_log->triggers.size(), 1u) << "staying inside is no new enter";
  move_tool(3.0f);
  move_tool(0.1f);
  EXPECT_EQ(fur_log->triggers.size(), 2u) << "a separated pair enters again";
  EXPECT_TRUE(fur_log->collisions.empty());
}

// Foam bubbles pop in from nothing and swell: each size must reach casts and contacts at once.
TEST_F(ContactTest, AScaledStaticSphereIsCastAtItsNewSizeAndEntersTheToolOnce) {
  auto& bubble = collider<SphereCollider>("Bubble", {3, 0, 0});
  bubble.radius = 0.5f;
  bubble.is_trigger = true;
  bubble.transform().set_local_scale(glm::vec3(0.0f));
  auto& bubble_log = bubble.game_object().add_component<ContactLog>();
  auto surface_z = [&] {
    auto hit = physics::raycast(along_z(3.0f), 100.0f);
    return hit && hit->object->name() == "Bubble" ? hit->point.z : 99.0f;
  };
  EXPECT_EQ(surface_z(), 99.0f) << "at scale zero the bubble is out";
  for (float scale : {1.0f, 2.0f, 0.5f, 1.0f}) {
    bubble.transform().set_local_scale(glm::vec3(scale));
    EXPECT_NEAR(surface_z(), -0.5f * scale, 2e-3f) << "scale " << scale;
  }
  move_tool(1.8f);
  EXPECT_TRUE(bubble_log.triggers.empty());
  for (float scale : {3.0f, 4.0f, 4.2f, 4.4f}) {
    bubble.transform().set_local_scale(glm::vec3(scale));
    run_frames(2);
  }
  EXPECT_EQ(bubble_log.triggers, std::vector<std::string>{"Tool"}) << "grown onto the tool";
  EXPECT_EQ(tool_log->triggers, std::vector<std::string>{"Bubble"});
}

// Static colliders are looked up only among the moving ones when they join or move: the tool
// at rest must still be met by a static trigger that comes to it, joins on it or leaves it.
TEST_F(ContactTest, AStaticTriggerMovedOrAddedOntoAToolAtRestEntersItOncePerVisit) {
  move_tool(3.0f);  // the tool rests from here on
  auto& drop = collider<SphereCollider>("Drop", {-3, 0, 0});
  drop.radius = 0.3f;
  drop.is_trigger = true;
  auto& drop_log = drop.game_object().add_component<ContactLog>();
  run_frames(3);
  for (int visit = 1; visit <= 2; ++visit) {
    drop.transform().set_position({3.1f, 0, 0});
    run_frames(3);
    EXPECT_EQ(drop_log.triggers.size(), static_cast<std::size_t>(visit)) << "visit " << visit;
    drop.transform().set_position({3.2f, 0, 0});
    run_frames(3);
    EXPECT_EQ(drop_log.triggers.size(), static_cast<std::size_t>(visit)) << "moving inside";
    drop.transform().set_position({-3, 0, 0});
    run_frames(3);
  }
  EXPECT_EQ(tool_log->triggers, (std::vector<std::string>{"Drop", "Drop"}));
  EXPECT_TRUE(fur_log->triggers.empty()) << "the fur and the drop never pair: both static";

  auto& joined = collider<SphereCollider>("Joined", {3, 0.1f, 0});
  joined.is_trigger = true;
  auto& joined_log = joined.game_object().add_component<ContactLog>();
  run_frames(3);
  EXPECT_EQ(joined_log.triggers, std::vector<std::string>{"Tool"}) << "joined on the tool";
}

// Bullet keeps a moving body's pairs while the bounds it widens still overlap; a tool just clear
// of the fur has left it all the same, and coming back is a new enter.
TEST_F(ContactTest, AToolJustClearOfATriggerHasLeftItAndEntersAgainOnItsReturn) {
  for (int visit = 1; visit <= 3; ++visit) {
    move_tool(0.6f);
    EXPECT_EQ(fur_log->triggers.size(), static_cast<std::size_t>(visit)) << "visit " << visit;
    move_tool(0.8f);  // a few millimetres past the fur's bounds
  }
}

// A trigger pair where neither object has a component that hears of triggers is left out of
// the physics world's pairs; a listener added later must still hear of the contact, once.
TEST_F(ContactTest, AnUnheardTriggerPairIsMetOnceAListenerJoinsEitherSide) {
  auto& drifter = collider<SphereCollider>("Drifter", {5, 0, 0});
  drifter.game_object().add_component<RigidBody>().kind = BodyKind::Kinematic;
  auto& quiet = collider<SphereCollider>("Quiet", {5.2f, 0, 0});
  quiet.is_trigger = true;
  run_frames(3);
  auto& quiet_log = quiet.game_object().add_component<ContactLog>();
  run_frames(3);
  EXPECT_EQ(quiet_log.triggers, std::vector<std::string>{"Drifter"});
  auto& drifter_log = drifter.game_object().add_component<ContactLog>();
  run_frames(3);
  EXPECT_TRUE(drifter_log.triggers.empty()) << "still inside: no new enter";
  EXPECT_EQ(quiet_log.triggers.size(), 1u);
  drifter.transform().set_position({8, 0, 0});
  run_frames(3);
  drifter.transform().set_position({5, 0, 0});
  run_frames(3);
  EXPECT_EQ(drifter_log.triggers, std::vector<std::string>{"Quiet"});
  EXPECT_EQ(quiet_log.triggers.size(), 2u);
}

TEST_F(ContactTest, WithoutABodyOnEitherSideNothingEnters) {
  auto& plain = collider<SphereCollider>("Plain", {5, 0, 0});
  auto& plain_log = plain.game_object().add_component<ContactLog>();
  run_frames(2);
  plain.transform().set_position({0, 0, 0});
  run_frames(3);
  EXPECT_TRUE(plain_log.triggers.empty());
  EXPECT_TRUE(fur_log->triggers.empty());
}

TEST_F(ContactTest, HooksAreSkippedOnceTheOtherSideIsDeactivated) {
  // Whichever side hears first hides the other: nothing more is delivered to either.
  auto hide_other = [](Collider& other) { other.game_object().set_active(false); };
  tool_log->on_trigger = hide_other;
  fur_log->on_trigger = hide_other;
  auto& second = tool->game_object().add_component<ContactLog>();
  move_tool(0.0f);
  EXPECT_EQ(tool_log->triggers.size() + fur_log->triggers.size(), 1u);
  EXPECT_TRUE(second.triggers.empty()) << "the rule is checked again before each hook";
}

TEST_F(ContactTest, ADisabledTriggerLeavesContactsAndAFlagChangeInsideIsNoNewEnter) {
  fur->set_enabled(false);
  move_tool(0.0f);
  EXPECT_TRUE(fur_log->triggers.empty());
  fur->set_enabled(true);
  run_frames(3);
  EXPECT_EQ(fur_log->triggers.size(), 1u) << "re-enabled inside: it joins from the next step";
  fur->is_trigger = false;
  run_frames(3);
  fur->is_trigger = true;
  run_frames(3);
  EXPECT_EQ(fur_log->triggers.size(), 1u);
  EXPECT_TRUE(fur_log->collisions.empty()) << "a kinematic tool never begins a collision";
}

TEST_F(PhysicsTest, ALoadedScenesCollidersJoinInTheLoadAndTheirFirstContactComesOnce) {
  ContactLog* fur_log = nullptr;
  engine->scene_list().add("Overlapping", [&] {
    auto& fur = collider<SphereCollider>("Fur", {0, 0, 0});
    fur.is_trigger = true;
    fur_log = &fur.game_object().add_component<ContactLog>();
    auto& tool = collider<SphereCollider>("Tool", {0.2f, 0, 0});
    tool.game_object().add_component<RigidBody>().kind = BodyKind::Kinematic;
  });
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(1);  // the load happens at the end of this frame
  EXPECT_EQ(engine::PhysicsSystem::current().collider_count(), 2u) << "joined in the load";
  ASSERT_NE(fur_log, nullptr);
  EXPECT_TRUE(fur_log->triggers.empty()) << "contacts wait for the first step";
  run_frames(3);
  EXPECT_EQ(fur_log->triggers, std::vector<std::string>{"Tool"});
}

TEST_F(PhysicsTest, ADynamicBodyFallsWritesItsTransformBackAndBeginsACollisionOnce) {
  box("Floor", {0, -0.5f, 0}).size = {10, 1, 10};
  auto& floor_log = find_object("Floor")->add_component<ContactLog>();
  auto& ball = collider<SphereCollider>("Ball", {0, 2, 0});
  ball.radius = 0.5f;
  auto& body = ball.game_object().add_component<RigidBody>();
  body.kind = BodyKind::Dynamic;
  auto& ball_log = ball.game_object().add_component<ContactLog>();
  run_until(now() + 0.3f);
  EXPECT_NEAR(ball.transform().position().y, 2.0f - 0.5f * 9.81f * 0.09f, 0.06f) << "free fall";
  run_frames(120);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f) << "resting on the floor";
  EXPECT_EQ(ball_log.collisions, std::vector<std::string>{"Floor"});
  EXPECT_EQ(floor_log.collisions, std::vector<std::string>{"Ball"});

  physics::set_gravity({0, 0, 0});
  body.velocity = {0, 3, 0};
  run_frames(30);
  EXPECT_GT(ball.transform().position().y, 1.5f) << "a written velocity applies";
  EXPECT_NEAR(body.velocity.y, 3.0f, 0.1f) << "and reads back";
}

// A kinematic body's speed comes from its placements step to step, so what it sweeps into is
// carried along at about that speed, not merely pushed out of the way.
// A bumpy sheet over x, z in [-1, 1] (then offset), its faces up: `cells` squares a side, two
// triangles each.
std::shared_ptr<Mesh> bumpy_sheet(int cells, glm::vec3 offset = glm::vec3(0.0f)) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<glm::vec3> positions;
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j) {
      const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(cells);
      const float z = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(cells);
      positions.push_back(offset + glm::vec3(x, 0.3f * std::sin(3.0f * x) * std::cos(2.0f * z), z));
    }
  std::vector<std::uint32_t> indices;
  const auto at = [cells](int i, int j) { return static_cast<std::uint32_t>(i * (cells + 1) + j); };
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j)
      indices.insert(indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j),
                                     at(i, j + 1), at(i + 1, j + 1)});
  mesh->set_positions(std::move(positions));
  mesh->set_indices(std::move(indices));
  return mesh;
}

// Straight down onto each cell's first triangle, a quarter of the way along both of its edges:
// the height found there against the height the cell's corners give.
void expect_sheet_heights(const Mesh& sheet, int cells, const std::string& what) {
  const auto& p = sheet.positions();
  const auto at = [&](int i, int j) { return p[static_cast<std::size_t>(i * (cells + 1) + j)]; };
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      const glm::vec3 corner = at(i, j), along_x = at(i + 1, j) - corner,
                      along_z = at(i, j + 1) - corner;
      const glm::vec3 expected = corner + 0.25f * along_x + 0.25f * along_z;
      const auto hit = physics::raycast(Ray{{expected.x, 5.0f, expected.z}, {0, -1, 0}}, 10.0f);
      ASSERT_TRUE(hit) << what << ": cell " << i << ", " << j;
      ASSERT_NEAR(hit->point.y, expected.y, 1e-4f) << what << ": cell " << i << ", " << j;
    }
}

TEST_F(PhysicsTest, AMeshColliderCopiesATreeMadeAheadAndHitsAsItsOwnBuildWould) {
  constexpr int kCells = 24;
  const auto built = [] { return engine::PhysicsSystem::current().mesh_trees_built(); };
  const std::size_t builds = built();
  // Made ahead from one mesh; the collider gets another mesh of the same triangles.
  physics::prepare_mesh_collider(*bumpy_sheet(kCells));
  EXPECT_EQ(built(), builds + 1);
  auto& sheet = collider<MeshCollider>("Sheet", {0, 0, 0});
  sheet.set_shared_mesh(bumpy_sheet(kCells));
  expect_sheet_heights(*bumpy_sheet(kCells), kCells, "copied tree");
  EXPECT_EQ(built(), builds + 1) << "the tree made ahead was copied, not built again";

  // The copy is the collider's own: a refit of it (the same triangles lifted) leaves the kept
  // tree as it was made, so the next collider of the first triangles still hits them.
  const glm::vec3 moved{3.0f, 0.5f, 0.0f};
  sheet.set_shared_mesh(bumpy_sheet(kCells, moved));
  expect_sheet_heights(*bumpy_sheet(kCells, moved), kCells, "refitted copy");
  sheet.game_object().set_active(false);
  collider<MeshCollider>("Again", {0, 0, 0}).set_shared_mesh(bumpy_sheet(kCells));
  expect_sheet_heights(*bumpy_sheet(kCells), kCells, "second copy");
  EXPECT_EQ(built(), builds + 1);

  // Other triangles are built, and kept in their turn.
  auto& coarse = collider<MeshCollider>("Coarser", {0, 0, 0});
  coarse.set_shared_mesh(bumpy_sheet(kCells / 2, {0.0f, 2.0f, 0.0f}));
  (void)physics::raycast(Ray{{0, 5, 0}, {0, -1, 0}}, 10.0f);
  EXPECT_EQ(built(), builds + 2);
}

TEST_F(PhysicsTest, AKinematicPaddleCarriesADynamicBallAtItsOwnSpeed) {
  physics::set_gravity({0, 0, 0});
  auto& paddle = box("Paddle", {-1, 0, 0});
  paddle.size = {0.2f, 1, 1};
  paddle.game_object().add_component<RigidBody>().kind = BodyKind::Kinematic;
  auto& ball = collider<SphereCollider>("Ball", {0, 0, 0});
  ball.radius = 0.25f;
  auto& body = ball.game_object().add_component<RigidBody>();
  body.kind = BodyKind::Dynamic;
  run_frames(2);
  constexpr float kSpeed = 3.0f;  // units a second, moved a frame at a time
  for (int i = 1; i <= 30; ++i) {
    paddle.transform().set_position({-1.0f + kSpeed * static_cast<float>(i) / 60.0f, 0, 0});
    run_frames(1);
  }
  EXPECT_GT(body.velocity.x, 0.7f * kSpeed);
  EXPECT_GT(ball.transform().position().x, 0.4f);
}

TEST_F(PhysicsTest, ABodyChangesKindAndGravityWhileInTheWorld) {
  auto& ball = collider<SphereCollider>("Ball", {0, 2, 0});
  auto& body = ball.game_object().add_component<RigidBody>();
  run_frames(10);
  EXPECT_EQ(ball.transform().position().y, 2.0f) << "kinematic: stays where it is put";
  body.kind = BodyKind::Dynamic;
  body.use_gravity = false;
  run_frames(10);
  EXPECT_NEAR(ball.transform().position().y, 2.0f, 1e-4f) << "dynamic without gravity";
  body.use_gravity = true;
  run_frames(10);
  EXPECT_LT(ball.transform().position().y, 1.95f);
}

TEST_F(PhysicsTest, DestroyedCollidersLeaveThePhysicsWorld) {
  BoxCollider& a = box("A", {0, 0, 0});
  box("B", {0, 0, 5});
  run_frames(2);
  destroy(a.game_object());
  EXPECT_EQ(hit_name(physics::raycast(along_z(), 100.0f)), "A") << "alive until the frame ends";
  auto& physics = *engine->system<engine::PhysicsSystem>();
  EXPECT_EQ(physics.collider_count(), 2u);
  run_frames(1);
  EXPECT_EQ(physics.collider_count(), 1u);
  EXPECT_EQ(hit_name(physics::raycast(along_z(), 100.0f)), "B");

  // A load takes the scene's colliders along; a kept object's collider stays.
  BoxCollider& kept = box("Kept", {0, 0, 8});
  dont_destroy_on_load(kept.game_object());
  engine->scene_list().add("Empty", [] {});
  ASSERT_TRUE(engine->request_load(engine->scene_list().count() - 1));
  run_frames(1);
  EXPECT_EQ(physics.collider_count(), 1u);
  EXPECT_EQ(hit_name(physics::raycast(along_z(), 100.0f)), "Kept");
}

}  // namespace
}  // namespace salon
