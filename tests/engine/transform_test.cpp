// Transforms: world and local placement, Euler angles, axes, re-parenting.

#include <gtest/gtest.h>

#include "engine/scene/euler.h"
#include "support/engine_fixture.h"

namespace salon {
namespace {

// Checks that Euler angles survive the trip into a quaternion and back, and that world placement
// follows from the parent chain. The Euler tests call the two conversion functions directly and
// need no engine; the transform tests run on the engine fixture and open a scene before they
// create objects. Comparisons go through one helper that checks each component by itself, with a
// slack of 0.001 unless a test passes another, so a failure shows which axis is off.
void expect_near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, RoundTripsAndWrapsIntoZeroTo360) {
  struct Case {
    glm::vec3 in, out;
  } cases[] = {
      {{0, 90, 0}, {0, 90, 0}},   {{0, -90, 0}, {0, 270, 0}},         {{0, 450, 0}, {0, 90, 0}},
      {{0, 360, 0}, {0, 0, 0}},   {{10.5f, 180, 1}, {10.5f, 180, 1}}, {{30, 40, 50}, {30, 40, 50}},
      {{-30, 0, 0}, {330, 0, 0}}, {{0, 0, -45}, {0, 0, 315}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<float>{c.in.x, c.in.y, c.in.z}));
    expect_near(engine::euler_from_quat(engine::quat_from_euler(c.in)), c.out, 2e-3f);
  }
}

TEST(Euler, BuildsZThenXThenYAboutFixedAxes) {
  const glm::quat q = engine::quat_from_euler({90, 90, 0});
  // x first tips +z down to -y... then the yaw about world y: forward (0,0,1) -> x 90 -> (0,-1,0).
  expect_near(q * glm::vec3(0, 0, 1), {0, -1, 0});
  // (1,0,0) is untouched by x, then y 90 turns it to (0,0,-1).
  expect_near(q * glm::vec3(1, 0, 0), {0, 0, -1});
  // Gimbal case: pitch 90 reads back with z = 0 and the yaw folded in.
  const glm::vec3 e = engine::euler_from_quat(engine::quat_from_euler({90, 30, 20}));
  EXPECT_NEAR(e.x, 90, 1e-2f);
  EXPECT_NEAR(e.z, 0, 1e-2f);
  // The angles read back here differ from those put in, so the two triples are compared by how
  // they turn the same vector.
  expect_near(engine::quat_from_euler(e) * glm::vec3(0, 1, 0),
              engine::quat_from_euler({90, 30, 20}) * glm::vec3(0, 1, 0), 1e-2f);
}

TEST(Euler, ReadsBackExactlyCloseToThePoles) {
  for (float x : {89.5f, 89.9f, 89.95f, 89.99f, -89.9f, -89.99f}) {
    SCOPED_TRACE(x);
    const glm::vec3 in{x, 30, 20};
    const glm::vec3 e = engine::euler_from_quat(engine::quat_from_euler(in));
    // Angles come back within 0 to 360, so a pitch of -89.9 is expected as 270.1.
    EXPECT_NEAR(e.x, x < 0 ? 360 + x : x, 1e-3f);
    // Close to the pole y and z rest on small terms; they still come back within 0.02 degree.
    EXPECT_NEAR(e.y, 30, 2e-2f);
    EXPECT_NEAR(e.z, 20, 2e-2f);
  }
}

class TransformTest : public test::EngineTest {};

TEST_F(TransformTest, WorldPlacementComesFromTheParentChain) {
  start_scene([] {});
  auto& parent = create_object("P");
  auto& child = create_object("C", &parent);
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_euler_angles({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  child.transform().set_local_position({1, 0, 0});
  // The child's local (1,0,0) doubles to (2,0,0), yaw 90 turns that to (0,0,-2), and the parent's
  // (10,0,0) is added last.
  expect_near(child.transform().position(), {10, 0, -2});
  expect_near(child.transform().forward(), {1, 0, 0});
  expect_near(child.transform().left(), {0, 0, 1});
  expect_near(child.transform().lossy_scale(), {2, 2, 2});
  child.transform().set_position({10, 0, 4});
  // The same chain undone: (10,0,4) less the parent's position is (0,0,4), turned back by 90 it is
  // (-4,0,0), and halved it is (-2,0,0).
  expect_near(child.transform().local_position(), {-2, 0, 0});
  expect_near(child.transform().euler_angles(), {0, 90, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementUnlessAskedNotTo) {
  start_scene([] {});
  auto& a = create_object("A");
  a.transform().set_position({0, 5, 0});
  a.transform().set_euler_angles({0, 45, 0});
  auto& b = create_object("B");
  b.transform().set_position({1, 1, 1});
  b.transform().set_euler_angles({0, 10, 0});
  b.transform().set_parent(&a);
  expect_near(b.transform().position(), {1, 1, 1});
  expect_near(b.transform().euler_angles(), {0, 10, 0});
  EXPECT_EQ(&a.transform().child(0), &b);
  b.transform().set_parent(nullptr);
  EXPECT_EQ(a.transform().child_count(), 0u);
  auto& c = create_object("C");
  c.transform().set_local_position({1, 0, 0});
  // With false the local values stay as they are, so the object moves in the world.
  c.transform().set_parent(&a, false);
  expect_near(c.transform().local_position(), {1, 0, 0});
}

}  // namespace
}  // namespace salon
